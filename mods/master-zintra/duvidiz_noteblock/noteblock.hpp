#pragma once
// The note block's sounds.
#include <string>

#include "platform/geometry.hpp"

namespace mods::zintra {

// The sound a note block at pos plays for a note: the percussion of the node below, or the
// note's own; "" for a note out of range.
std::string noteblock_sound(const platform::Position& pos, int param2);
void noteblock_play(const platform::Position& pos, int param2);

}  // namespace mods::zintra
