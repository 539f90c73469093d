#pragma once
// The map blocks of one chunk, and the copy of a chunk's generated nodes into one of them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "engine/mapgen/chunk_area.hpp"
#include "platform/world_records.hpp"

namespace engine {
struct MapBlock;
}

namespace engine::mapgen {

inline constexpr int blocks_per_chunk_side = ChunkArea::side / block_size;
inline constexpr int blocks_per_chunk = blocks_per_chunk_side * blocks_per_chunk_side * blocks_per_chunk_side;
static_assert(ChunkArea::side % block_size == 0 && ChunkArea::origin_offset % block_size == 0,
              "chunks are made of whole blocks");

// The chunk's blocks, x fastest, then y, then z.
std::array<BlockPos, blocks_per_chunk> chunk_blocks(const ChunkArea& area);

// The chunk holding a block.
ChunkArea chunk_of_block(BlockPos bp);

// Whether any node of the block lies inside the world's limits.
bool block_in_world(BlockPos bp);

// Writes the block's part of the chunk's nodes (content and param2 in the area's index
// order) into it; its param1 becomes 0. The block must lie in the chunk.
void copy_into_block(const ChunkArea& area, const std::vector<platform::ContentId>& content,
                     const std::vector<std::uint8_t>& param2, MapBlock& block);

}  // namespace engine::mapgen
