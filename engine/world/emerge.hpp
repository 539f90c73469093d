#pragma once
// Loading a box of the map on request (the console's `emerge`).
#include <cstdint>

#include "platform/geometry.hpp"

namespace engine {

class Server;

// Most blocks one request may load.
inline constexpr std::int64_t max_emerge_blocks = 8192;

// Generates where missing and loads every block touching the box (corners in any order,
// clamped to the world); the blocks stay loaded for a while even with no player near.
// False, with nothing loaded, when a corner is not a finite position or the box spans more
// than max_emerge_blocks blocks.
bool emerge_area(Server& server, const platform::Position& a, const platform::Position& b);

} // namespace engine
