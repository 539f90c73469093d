#pragma once
// Loading a box of the map on request (the console's `emerge`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"

namespace engine {

class Server;

// Most blocks one request may span.
inline constexpr std::int64_t max_emerge_blocks = 8192;

struct EmergeResult {
    std::optional<std::string> refused;  // why nothing was loaded
    std::vector<BlockPos> unreadable;    // stored blocks of the box that cannot be read: not loaded
};

// Generates where missing and loads every block touching the box (corners in any order,
// clamped to the world); the blocks stay loaded for a while even with no player near, within
// the bound of ActiveArea::max_held_blocks (blocks wanted longest ago are saved and released
// first). Refused, with nothing loaded, when a corner is not a finite position, the box spans
// more than max_emerge_blocks blocks, or the map chunks it touches would not fit the bound.
EmergeResult emerge_area(Server& server, const platform::Position& a, const platform::Position& b);

}  // namespace engine
