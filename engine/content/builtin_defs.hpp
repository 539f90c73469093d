#pragma once
// Definitions the engine provides before any module loads.
#include <algorithm>
#include <string_view>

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

// The privileges the engine itself knows, granted as any the game defines.
inline constexpr std::string_view builtin_privileges[] = {
    "interact", "shout", "server", "privs",  "basic_privs",       "give", "settime", "teleport",
    "bring",    "fly",   "fast",   "noclip", "protection_bypass", "ban",  "kick",    "debug",
};
inline bool is_builtin_privilege(std::string_view name) {
    return std::find(std::begin(builtin_privileges), std::end(builtin_privileges), name) !=
           std::end(builtin_privileges);
}

}  // namespace engine
