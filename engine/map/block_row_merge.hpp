#pragma once
// Merging a VoxelBuffer's staged rows into one block's content, the inner loop of a region
// commit: whole rows of 16 cells at a time, with the widest vectors the processor has.
#include <cstdint>

#include "engine/map/world_pos.hpp"
#include "platform/world_records.hpp"

namespace engine {

inline constexpr int block_rows = block_size * block_size;

// One change of content, was -> now, that a merge picks out; keep_old: the old content of
// every changed row is wanted, not only of rows holding other changes.
struct ContentPair {
    platform::ContentId was = 0, now = 0;
    bool keep_old = false;
};

// What merging a block's rows found. Rows are numbered y + 16 z.
struct MergedRows {
    std::uint16_t changed[block_rows];  // one bit per cell whose content changed
    // With a pair asked about: the changed cells of each changed row that are not that pair,
    // the rows holding any (counted from 0 by the caller), and each changed row as it was (at
    // the row's place in the block) where it holds other changes or keep_old is set.
    std::uint16_t other[block_rows];
    int other_rows;
    platform::ContentId old[block_volume];
};

// Merges the 16 staged rows of layer z of a block (staged: the layer's first cell in the
// buffer; sx: the buffer's row stride) into the block's content: where the staged id is
// "ignore" the block keeps its own. Fills the layer's rows of `out` (other and old only when
// a pair is given); answers the number of changed rows.
int merge_block_layer(platform::ContentId* content, const platform::ContentId* staged, std::int64_t sx, int z,
                      MergedRows& out, const ContentPair* pair);

}  // namespace engine
