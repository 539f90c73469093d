#pragma once
// Positions of the world's nodes: the world's limits, checked conversion from platform
// positions and the block arithmetic of the hot paths (shifts and masks, no division).
#include <cmath>
#include <optional>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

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
#if defined(__SSE4_1__)
// Rounded first, with a floor instruction: NaN, infinities and values beyond an int convert to
// INT_MIN, outside the world like the rest that does not land in -limit..limit.
inline std::optional<NodePos> world_node_pos(const platform::Position& p) {
    const auto node = [](double v) { return _mm_cvttsd_si32(_mm_set_sd(__builtin_floor(v + 0.5))); };
    const int x = node(p.x), y = node(p.y), z = node(p.z);
    const auto inside = [](int v) { return static_cast<unsigned>(v) + unsigned{map_limit} <= 2u * map_limit; };
    if (!(inside(x) & inside(y) & inside(z))) return std::nullopt;
    return NodePos{x, y, z};
}
#else
// floor(v + 0.5) lies in -limit..limit exactly when v + 0.5 lies in [-limit, limit + 1), so
// the check comes first and the rounding is a truncation corrected below zero (no libm call).
inline std::optional<NodePos> world_node_pos(const platform::Position& p) {
    const double x = p.x + 0.5, y = p.y + 0.5, z = p.z + 0.5;
    constexpr double lo = -map_limit, hi = map_limit + 1.0;
    if (!(x >= lo && x < hi && y >= lo && y < hi && z >= lo && z < hi)) return std::nullopt;
    const auto floor_of = [](double v) {
        const int i = static_cast<int>(v);
        return i - (v < static_cast<double>(i));
    };
    return NodePos{floor_of(x), floor_of(y), floor_of(z)};
}
#endif

// A whole-number coordinate clamped into the world's range; NaN gives 0.
inline int clamp_to_world(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r >= -map_limit)) return r != r ? 0 : -map_limit;
    if (r > map_limit) return map_limit;
    return static_cast<int>(r);
}

// Whether a player's or an object's position lies within the world's limits (finite, each
// coordinate in -map_limit..map_limit). Positions enter the world only through this check.
inline bool in_world(const platform::Position& p) {
    const auto inside = [](double v) { return v >= -map_limit && v <= map_limit; };  // false for NaN
    return inside(p.x) && inside(p.y) && inside(p.z);
}
// The position moved into the world's limits on each axis; NaN gives 0.
inline platform::Position clamped_into_world(const platform::Position& p) {
    const auto clamp = [](double v) { return v != v ? 0.0 : std::fmax(-map_limit, std::fmin(v, double(map_limit))); };
    return {clamp(p.x), clamp(p.y), clamp(p.z)};
}

// The fastest an object may move along an axis, in nodes per second.
inline constexpr double max_speed = 1000;
inline platform::Vector clamped_velocity(const platform::Vector& v) {
    const auto clamp = [](double c) { return c != c ? 0.0 : std::fmax(-max_speed, std::fmin(c, max_speed)); };
    return {clamp(v.x), clamp(v.y), clamp(v.z)};
}

inline BlockPos block_containing(const NodePos& p) { return {p.x >> 4, p.y >> 4, p.z >> 4}; }

// Same numbering as index_in_block: x fastest, then y, then z.
inline int local_index(const NodePos& p) { return (p.x & 15) | ((p.y & 15) << 4) | ((p.z & 15) << 8); }

}  // namespace engine
