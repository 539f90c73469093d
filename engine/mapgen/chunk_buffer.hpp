#pragma once
// The generator's own buffer of the chunk it makes: the terrain is generated into it, and
// passes that work on a buffer get it as the map holds the chunk, with the blocks that earlier
// passes changed (or that were not made from it) copied back in first.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/mapgen/chunk_area.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "platform/world_records.hpp"

namespace engine {
class Map;
struct MapBlock;
}  // namespace engine

namespace engine::mapgen {

class ChunkBuffer {
public:
    // Starts the chunk: its content and param2 are to be filled whole (content(), param2()),
    // its light is 0, and none of its blocks is taken to match the map yet.
    void begin(const ChunkArea& area);
    const ChunkArea& area() const { return area_; }
    std::vector<platform::ContentId>& content() { return buffer_.content.raw(); }
    std::vector<std::uint8_t>& param2() { return buffer_.param2; }

    // The block (number `i` in chunk_blocks order) was made from the buffer.
    void made_block(int i, const MapBlock& block);

    // The buffer as the map holds the chunk: blocks whose content changed since they were made
    // or last copied, that have any light, or that were not made from it are copied in; cells
    // of blocks not loaded are "ignore". Anything staged before is dropped.
    platform::VoxelBuffer& synced(Map& map);

private:
    void sync_block(Map& map, BlockPos bp, int i);
    // Whether the buffer's content and param2 are the block's, for asserts.
    bool holds_block(const MapBlock& block) const;

    ChunkArea area_ = ChunkArea::containing({0, 0, 0});
    platform::VoxelBuffer buffer_;
    // Per block: the content_version the buffer holds, 0 for none.
    std::array<std::uint64_t, blocks_per_chunk> versions_{};
};

}  // namespace engine::mapgen
