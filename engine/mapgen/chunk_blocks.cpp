/*
 * Translates between map chunks and the 16-node blocks they are made of, and copies generated
 * content into a block. It relies on chunk corners being multiples of 16 (80 * k - 32), so a block
 * never straddles two chunks.
 */
#include "engine/mapgen/chunk_blocks.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/map/map_block.hpp"
#include "engine/map/world_pos.hpp"

namespace engine::mapgen {

// Lists blocks with x fastest, then y, then z. The chunk at -32 starts at block -2, the next one,
// at 48, at block 3.
std::array<BlockPos, blocks_per_chunk> chunk_blocks(const ChunkArea& area) {
    const engine::NodePos min{area.min().x, area.min().y, area.min().z};
    const BlockPos first = block_containing(min);
    std::array<BlockPos, blocks_per_chunk> out{};
    std::size_t i = 0;
    for (int z = 0; z < blocks_per_chunk_side; ++z)
        for (int y = 0; y < blocks_per_chunk_side; ++y)
            for (int x = 0; x < blocks_per_chunk_side; ++x) out[i++] = {first.x + x, first.y + y, first.z + z};
    return out;
}

// The origin alone decides, as the whole block shares its chunk: block -3 starts at -48 and falls
// in the chunk from -112 to -33.
ChunkArea chunk_of_block(BlockPos bp) {
    const engine::NodePos origin = block_origin(bp);
    return ChunkArea::containing({origin.x, origin.y, origin.z});
}

// One node inside the limits is enough: block 1937 spans 30992 to 31007 and counts, block 1938
// starts at 31008 and does not.
bool block_in_world(BlockPos bp) {
    const engine::NodePos lo = block_origin(bp);
    const engine::NodePos hi{lo.x + block_size - 1, lo.y + block_size - 1, lo.z + block_size - 1};
    const auto overlaps = [](int a, int b) { return b >= -map_limit && a <= map_limit; };
    return overlaps(lo.x, hi.x) && overlaps(lo.y, hi.y) && overlaps(lo.z, hi.z);
}

// The block must lie wholly inside the area and both lists must span the chunk; the asserts vanish
// in builds with NDEBUG.
void copy_into_block(const ChunkArea& area, const std::vector<platform::ContentId>& content,
                     const std::vector<std::uint8_t>& param2, MapBlock& block) {
    const engine::NodePos origin = block_origin(block.pos);
    assert(area.contains(origin.x, origin.y, origin.z) &&
           area.contains(origin.x + block_size - 1, origin.y + block_size - 1, origin.z + block_size - 1));
    assert(content.size() == ChunkArea::volume && param2.size() == ChunkArea::volume);
    for (int z = 0; z < block_size; ++z)
        for (int y = 0; y < block_size; ++y) {
            // Rows are contiguous on both sides but strides differ: one step in y is 80 cells in
            // the chunk, 16 in the block.
            const std::size_t from = area.index(origin.x, origin.y + y, origin.z + z);
            const std::size_t to = static_cast<std::size_t>(y * block_size + z * block_size * block_size);
            std::memcpy(block.content.data() + to, content.data() + from, block_size * sizeof(platform::ContentId));
            std::memcpy(block.param2.data() + to, param2.data() + from, block_size);
        }
    // No light comes with the generated content, so whatever param1 held before is cleared.
    block.param1.fill(0);
    ++block.content_version;
}

}  // namespace engine::mapgen
