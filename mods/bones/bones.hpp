#pragma once
// Bones: a dead player's items wait at the place of death, for their owner first and, after
// the share time, for anyone.
#include <string>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace mods {

void load_bones();

namespace bones_files {
inline constexpr const char* bones_form =
    "size[8,9;]list[current_name;main;0,0;8,4;]list[current_player;main;0,5;8,4;]";
inline constexpr int bones_slots = 32;

void node();   // "bones:bones" and its callbacks
void death();  // the death handler
// The owner test: the bones are public ("") or the player is their owner.
bool is_owner(const platform::Position& pos, platform::ObjectHandle player);
}  // namespace bones_files

}  // namespace mods
