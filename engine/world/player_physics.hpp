#pragma once
// How players move and suffer in the world. Players that are online, alive and not attached
// fall and walk by their held keys; node damage and breath apply to every living player.
#include "platform/geometry.hpp"

namespace engine {

// Nodes per second, times the player's speed and jump multipliers.
inline constexpr double walk_speed = 4;
inline constexpr double jump_speed = 6.5;
// Up and down on climbable nodes (jump / sneak) and swimming up in liquids (jump).
inline constexpr double climb_speed = 2;
inline constexpr double swim_speed = 2;
// Fastest sinking in a liquid.
inline constexpr double sink_speed = 1;

// The player's body, relative to the feet.
inline constexpr platform::Box player_box{-0.3, 0, -0.3, 0.3, 1.7, 0.3};
// The head, for breath: the node at this height above the feet.
inline constexpr double head_height = 1.6;
// The body, for node damage: the nodes at the feet and this far above them.
inline constexpr double body_height = 1;

// Seconds: one breath point lost inside a drowning node, one regained outside; one health
// point lost with no breath left. Node damage_per_second counts whole seconds spent inside.
inline constexpr double breath_loss_interval = 1;
inline constexpr double breath_gain_interval = 0.5;
inline constexpr double drowning_damage_interval = 2;
inline constexpr double node_damage_interval = 1;

}  // namespace engine
