/*
 * Keeps one chunk's nodes in a buffer together with the content version of each map block it
 * mirrors, so that a block is copied from the map only when the two may differ. After begin() the
 * caller fills content and param2 and reports the blocks made from them through made_block().
 * synced() then runs sync_block() over the chunk's blocks and hands out the buffer, which stays
 * owned by this object and is reused for the next chunk.
 */
#include "engine/mapgen/chunk_buffer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/content/content_ids.hpp"
#include "engine/map/map.hpp"
#include "engine/map/map_block.hpp"
#include "engine/map/world_pos.hpp"

namespace engine::mapgen {

namespace {
platform::Position corner(NodePos p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)};
}
}  // namespace

void ChunkBuffer::begin(const ChunkArea& area) {
    area_ = area;
    buffer_.min_edge = corner(area.min());
    buffer_.max_edge = corner(area.max());
    buffer_.staged.reset();
    buffer_.loaded = buffer_.light_changed = false;
    buffer_.param1.resize(ChunkArea::volume);
    // With version 0 a loaded block counts as different, so one that is never reported through
    // made_block() is copied in by the next synced().
    versions_.fill(0);
}

void ChunkBuffer::made_block(int i, const MapBlock& block) {
    assert(block.content_version != 0);  // 0 stands for no block
    versions_[static_cast<std::size_t>(i)] = block.content_version;
    assert(holds_block(block));
}

bool ChunkBuffer::holds_block(const MapBlock& block) const {
    const engine::NodePos origin = block_origin(block.pos);
    const auto& content = buffer_.content.raw();
    for (int z = 0; z < block_size; ++z)
        for (int y = 0; y < block_size; ++y) {
            // Nodes along x are adjacent in both layouts, so a whole row is handled at once: `at`
            // is its start in the chunk, `from` its start in the block.
            const std::size_t at = area_.index(origin.x, origin.y + y, origin.z + z);
            const int from = y * block_size + z * block_size * block_size;
            const auto to = static_cast<std::ptrdiff_t>(at);
            if (!std::equal(block.content.begin() + from, block.content.begin() + from + block_size,
                            content.begin() + to) ||
                !std::equal(block.param2.begin() + from, block.param2.begin() + from + block_size,
                            buffer_.param2.begin() + to))
                return false;
        }
    return true;
}

void ChunkBuffer::sync_block(Map& map, BlockPos bp, int i) {
    const MapBlock* block = map.block(bp);
    std::uint64_t& version = versions_[static_cast<std::size_t>(i)];
    // Its content and param2 are the buffer's, and its light is 0 as the buffer's now is.
    if (block && version == block->content_version && has_no_light(*block)) {
        assert(holds_block(*block));
        return;
    }
    // A block that is absent now is recorded as 0, so its later arrival shows up as a mismatch. A
    // lit block of unchanged version also gets here, because synced() has just wiped its light
    // from the buffer.
    version = block ? block->content_version : 0;
    const engine::NodePos origin = block_origin(bp);
    auto& content = buffer_.content.raw();
    for (int z = 0; z < block_size; ++z)
        for (int y = 0; y < block_size; ++y) {
            const std::size_t at = area_.index(origin.x, origin.y + y, origin.z + z);
            const int from = y * block_size + z * block_size * block_size;
            if (block) {
                std::memcpy(content.data() + at, block->content.data() + from,
                            block_size * sizeof(platform::ContentId));
                std::memcpy(buffer_.param1.data() + at, block->param1.data() + from, block_size);
                std::memcpy(buffer_.param2.data() + at, block->param2.data() + from, block_size);
            } else {
                std::fill_n(content.data() + at, block_size, content_ignore);
                std::memset(buffer_.param1.data() + at, 0, block_size);
                std::memset(buffer_.param2.data() + at, 0, block_size);
            }
        }
}

}  // namespace engine::mapgen

namespace engine::mapgen {

platform::VoxelBuffer& ChunkBuffer::synced(Map& map) {
    const auto blocks = chunk_blocks(area_);
    // This has to come before the loop: sync_block() returns early for unchanged unlit blocks
    // without touching param1, which may still hold light copied in by an earlier call.
    std::fill(buffer_.param1.begin(), buffer_.param1.end(), std::uint8_t{0});
    for (int i = 0; i < blocks_per_chunk; ++i) sync_block(map, blocks[static_cast<std::size_t>(i)], i);
    buffer_.staged.reset();
    buffer_.light_changed = false;
    buffer_.loaded = true;
    return buffer_;
}

}  // namespace engine::mapgen
