#pragma once
// Which content ids a block holds, how many nodes hold each and in which rows, so a pass can
// skip a block by a short list instead of its 4096 nodes, and a row without reading it. Kept on
// the block and rebuilt once its content changed.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/map/map_block.hpp"

namespace engine {

constexpr int rows_per_block = block_volume / block_size;

// Bit r set: row r of the block (the 16 nodes from index 16 r) is among the set.
using RowSet = std::array<std::uint64_t, rows_per_block / 64>;

// The first row of the set at or after `from`; rows_per_block when none.
inline int next_row(const RowSet& rows, int from) {
    for (int word = from >> 6; word < static_cast<int>(rows.size()); ++word) {
        const std::uint64_t from_here = word == (from >> 6) ? ~std::uint64_t{0} << (from & 63) : ~std::uint64_t{0};
        const std::uint64_t bits = rows[word] & from_here;
        if (bits) return word * 64 + std::countr_zero(bits);
    }
    return rows_per_block;
}

// The distinct content ids of the block, in no particular order; block.id_counts[k] nodes
// hold the k-th, and block.id_rows[k] are the rows holding it.
const std::vector<platform::ContentId>& distinct_ids(MapBlock& block);

// Whether the block's summary, where it is current (ids_version == content_version), says what
// its nodes hold: the ids distinct, each with its count and rows, the counts adding up to the
// block. A check of all 4096 nodes, for asserts where the block is read whole anyway or
// seldom: a content write that skipped the version would leave the summary stale.
bool summary_matches_nodes(const MapBlock& block);

}  // namespace engine
