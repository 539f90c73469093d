#pragma once
// Which content ids each loaded block holds, so a pass can skip a block by a short list
// instead of its 4096 nodes. A summary is rebuilt when its block's content changed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "engine/map/map_block.hpp"

namespace engine {

class BlockSummaries {
public:
    // The distinct content ids of the block, in no particular order.
    const std::vector<platform::ContentId>& ids_in(const MapBlock& block);

    // Drops the summaries of blocks not asked for since the previous call.
    void forget_unvisited();

private:
    struct Entry {
        std::uint64_t content_version = 0;
        bool visited = false;
        std::vector<platform::ContentId> ids;
    };
    static void collect(const MapBlock& block, std::vector<platform::ContentId>& ids,
                        std::vector<std::uint64_t>& seen);

    std::unordered_map<BlockPos, Entry, BlockPosHash> entries_;
    std::vector<std::uint64_t> seen_;  // scratch bitset, all zero between calls
};

} // namespace engine
