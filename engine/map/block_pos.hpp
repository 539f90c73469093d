/*
 * Converts between real-valued positions, node coordinates, block coordinates, flat array indices
 * and storage keys. A position is rounded to a node, the node is floor-divided to its block, and
 * the remainders give its index in that block's arrays. The floor helpers keep blocks 16 nodes
 * wide on the negative side too.
 */
#pragma once
// Whole-number node and block coordinates.
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/geometry.hpp"

namespace engine {

inline constexpr int block_size = 16;
inline constexpr int block_volume = block_size * block_size * block_size;

struct NodePos {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const NodePos&, const NodePos&) = default;
    NodePos operator+(const NodePos& o) const { return {x + o.x, y + o.y, z + o.z}; }
    NodePos operator-(const NodePos& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

struct BlockPos {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const BlockPos&, const BlockPos&) = default;
    // Sorts by z, then y, then x, the same order as block_key for coordinates from -2048 to 2047.
    friend bool operator<(const BlockPos& a, const BlockPos& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    }
};

// Rounds toward minus infinity where plain division goes toward zero: -1 by 16 gives -((1 + 15) /
// 16) = -1, and floor_mod then gives 15. d must be positive.
inline int floor_div(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
inline int floor_mod(int v, int d) { return v - floor_div(v, d) * d; }

// A platform position rounded to the node it lies in.
inline NodePos to_node_pos(const platform::Position& p) {
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    return {static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)),
            static_cast<int>(std::floor(p.z + 0.5))};
}
inline platform::Position to_position(const NodePos& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)};
}

inline BlockPos block_of(const NodePos& p) {
    return {floor_div(p.x, block_size), floor_div(p.y, block_size), floor_div(p.z, block_size)};
}
inline NodePos block_origin(const BlockPos& b) { return {b.x * block_size, b.y * block_size, b.z * block_size}; }

// Index of a node inside its block's flat arrays: x fastest, then y, then z.
inline int index_in_block(const NodePos& p) {
    return floor_mod(p.x, block_size) + floor_mod(p.y, block_size) * block_size +
           floor_mod(p.z, block_size) * block_size * block_size;
}
// Inverse of index_in_block for 0..4095: 291 = 3 + 2 * 16 + 1 * 256 gives {3, 2, 1}.
inline NodePos offset_of_index(int i) {
    return {i % block_size, (i / block_size) % block_size, i / (block_size * block_size)};
}

// One number per block, used as the storage key.
inline std::int64_t block_key(const BlockPos& b) {
    // Each axis is shifted by 2048 into 0..4095 and takes 12 bits. Beyond that range keys collide:
    // x = 2048 gives the key of x = -2048 one step up in y.
    return (static_cast<std::int64_t>(b.z) + 2048) * 16777216 + (static_cast<std::int64_t>(b.y) + 2048) * 4096 +
           (static_cast<std::int64_t>(b.x) + 2048);
}
inline BlockPos block_from_key(std::int64_t k) {
    return {static_cast<int>(k % 4096) - 2048, static_cast<int>((k / 4096) % 4096) - 2048,
            static_cast<int>(k / 16777216) - 2048};
}

struct BlockPosHash {
    std::size_t operator()(const BlockPos& b) const { return std::hash<std::int64_t>()(block_key(b)); }
};

}  // namespace engine
