#pragma once
// Where new and respawning players are put when nothing else places them.
#include <optional>
#include <string_view>

#include "platform/geometry.hpp"

namespace engine {

class Server;

// How far from the origin, column by column in growing squares, the dry surface is sought,
// and the heights searched.
inline constexpr int spawn_search_radius = 16;
inline constexpr int spawn_search_top = 48;
inline constexpr int spawn_search_bottom = -16;

// The setting static_spawnpoint ("x,y,z", parentheses and blanks allowed) when it is readable;
// otherwise the feet position on the top of a dry surface near the origin: a walkable node
// with two free cells above, none of them a liquid or harmful. The searched area is loaded
// (and generated) first. Without such a surface, the top of whatever stands at the origin.
platform::Position spawn_point(Server& server);

std::optional<platform::Position> parse_spawn_point(std::string_view text);

}  // namespace engine
