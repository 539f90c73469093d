#pragma once
// The box of one map chunk: 80 nodes a side, aligned so that one chunk spans -32..47 on
// every axis.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine::mapgen {

struct NodePos {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const NodePos&, const NodePos&) = default;
};

class ChunkArea {
public:
    static constexpr int side = 80;
    static constexpr int origin_offset = -32;  // chunk k starts at side * k + origin_offset
    static constexpr std::size_t volume = std::size_t{side} * side * side;

    // The chunk holding a node.
    static ChunkArea containing(NodePos node) { return ChunkArea({align(node.x), align(node.y), align(node.z)}); }
    // The chunk whose lowest corner is min; nothing when min is not a chunk corner.
    static std::optional<ChunkArea> from_min(NodePos min) {
        const ChunkArea area = containing(min);
        if (!(area.min() == min)) return std::nullopt;
        return area;
    }

    NodePos min() const { return min_; }
    NodePos max() const { return {min_.x + side - 1, min_.y + side - 1, min_.z + side - 1}; }

    bool contains(int x, int y, int z) const {
        return x >= min_.x && x < min_.x + side && y >= min_.y && y < min_.y + side && z >= min_.z && z < min_.z + side;
    }
    // Position in the chunk's flat arrays: x fastest, then y, then z.
    std::size_t index(int x, int y, int z) const {
        return static_cast<std::size_t>(x - min_.x) +
               static_cast<std::size_t>(side) * (static_cast<std::size_t>(y - min_.y) +
                                                 static_cast<std::size_t>(side) * static_cast<std::size_t>(z - min_.z));
    }

private:
    explicit ChunkArea(NodePos min) : min_(min) {}

    static int align(int v) {
        const std::int64_t shifted = std::int64_t{v} - origin_offset;
        const std::int64_t k = shifted >= 0 ? shifted / side : -((-shifted + side - 1) / side);
        return static_cast<int>(k * side + origin_offset);
    }

    NodePos min_;
};

}  // namespace engine::mapgen
