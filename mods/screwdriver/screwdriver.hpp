#pragma once
// The screwdriver: turns nodes whose param2 holds a Facing, in one of four modes that the
// player cycles through with sneak held. The held stack carries the mode as its name
// ("screwdriver:screwdriver<mode>") and as its metadata text.
#include <optional>

#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods {

inline constexpr int screwdriver_wear_per_turn = 327;

// The use handler of all five screwdriver items; changes the stack in place.
void screwdriver_handler(platform::StackValue& stack, platform::ObjectHandle user,
                         const platform::PointedTarget& target);
// Advances the stack's mode (1 after none or 4) and tells the user.
platform::StackValue screwdriver_setmode(platform::ObjectHandle user, platform::StackValue stack);

// The new param2 for a node of Facing `facing` turned in `mode` (1..4) from pointed face
// `face` (0 top, 1 +z, 2 -z, 3 +x, 4 -x, 5 bottom).
int screwdriver_turned(int mode, int facing, int face);

void load_screwdriver();

}  // namespace mods
