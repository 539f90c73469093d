#pragma once
// Positions of the world's nodes: the world's limits, checked conversion from platform
// positions and the block arithmetic of the hot paths (shifts and masks, no division).
#include <cmath>
#include <optional>

#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"

namespace engine {

// Nodes exist for coordinates in -map_limit..map_limit on each axis; beyond lies "ignore".
inline constexpr int map_limit = 31000;

static_assert(block_size == 16, "the shifts below assume 16-node blocks");

inline bool in_world(const NodePos& p) {
    return p.x >= -map_limit && p.x <= map_limit && p.y >= -map_limit && p.y <= map_limit && p.z >= -map_limit &&
           p.z <= map_limit;
}

// The node a platform position lies in, or nothing for positions outside the world
// (including infinities and NaN).
inline std::optional<NodePos> world_node_pos(const platform::Position& p) {
    const double x = std::floor(p.x + 0.5), y = std::floor(p.y + 0.5), z = std::floor(p.z + 0.5);
    constexpr double limit = map_limit;
    if (!(x >= -limit && x <= limit && y >= -limit && y <= limit && z >= -limit && z <= limit)) return std::nullopt;
    return NodePos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

// A whole-number coordinate clamped into the world's range; NaN gives 0.
inline int clamp_to_world(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r >= -map_limit)) return r != r ? 0 : -map_limit;
    if (r > map_limit) return map_limit;
    return static_cast<int>(r);
}

inline BlockPos block_containing(const NodePos& p) { return {p.x >> 4, p.y >> 4, p.z >> 4}; }

// Same numbering as index_in_block: x fastest, then y, then z.
inline int local_index(const NodePos& p) { return (p.x & 15) | ((p.y & 15) << 4) | ((p.z & 15) << 8); }

} // namespace engine
