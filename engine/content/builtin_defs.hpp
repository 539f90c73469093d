#pragma once
// Definitions the engine provides before any module loads.
#include "platform/definitions.hpp"

namespace engine {

inline constexpr const char* air_name = "air";
inline constexpr const char* ignore_name = "ignore";

// Empty space: passes light, replaced by anything placed into it.
platform::NodeDef make_air_def();
// A place that is not loaded: nothing can stand in, point at, dig or replace it.
platform::NodeDef make_ignore_def();
// What a node name without a definition is taken for: a solid, diggable cube.
platform::NodeDef make_unknown_def();
// The bare hand, until the game defines its own.
platform::ItemDef make_hand_def();

} // namespace engine
