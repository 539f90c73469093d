#pragma once
// Reading and changing players and entities by handle, as the platform's object operations do,
// for every layer above the objects. Only online players and live entities answer; anything
// else reads as the zero value and ignores writes.
#include <string>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace engine {

class Objects;

platform::Position object_position(Objects& objects, platform::ObjectHandle object);
bool object_is_player(Objects& objects, platform::ObjectHandle object);
// "" for anything but an online player.
std::string object_player_name(Objects& objects, platform::ObjectHandle object);
int object_hp(Objects& objects, platform::ObjectHandle object);
// A player's health as Objects::set_player_hp sets it; an entity's kept at 0 or more.
void set_object_hp(Objects& objects, platform::ObjectHandle object, int hp);
platform::ControlState player_controls(Objects& objects, platform::ObjectHandle player);
// The stack in the player's wield slot of "main"; empty where the list has no such slot.
platform::StackValue wielded_stack(Objects& objects, platform::ObjectHandle player);
void set_wielded_stack(Objects& objects, platform::ObjectHandle player, const platform::StackValue& stack);

}  // namespace engine
