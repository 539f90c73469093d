#include "engine/map/block_contents.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The end of the run of `id` that starts at index `i`.
int run_end(const platform::ContentId* content, int i, platform::ContentId id) {
    ++i;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(static_cast<short>(id));
    for (; i + 8 <= block_volume; i += 8) {
        const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + i));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(got, want)));
        if (same != 0xFFFF) return i + std::countr_one(same) / 2;
    }
#endif
    while (i < block_volume && content[i] == id) ++i;
    return i;
}

void set_rows(RowSet& rows, int first, int last) {
    for (int r = first; r <= last;) {
        const int word = r >> 6, bit = r & 63;
        const int count = std::min(64 - bit, last - r + 1);
        const std::uint64_t bits = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << bit;
        rows[word] |= bits;
        r += count;
    }
}

}  // namespace

const std::vector<platform::ContentId>& distinct_ids(MapBlock& block) {
    // The version also differs for a block replaced or reloaded at the same place.
    if (block.ids_version == block.content_version) return block.distinct_ids;
    std::vector<platform::ContentId>& ids = block.distinct_ids;
    std::vector<std::uint16_t>& counts = block.id_counts;
    std::vector<RowSet>& rows = block.id_rows;
    ids.clear();
    counts.clear();
    rows.clear();
    // Runs of one content are the common case: each run adds to its id's count at once.
    const platform::ContentId* content = block.content.data();
    for (int start = 0; start < block_volume;) {
        const platform::ContentId id = content[start];
        const int end = run_end(content, start, id);
        std::size_t k = 0;
        while (k < ids.size() && ids[k] != id) ++k;
        if (k == ids.size()) {
            ids.push_back(id);
            counts.push_back(0);
            rows.push_back({});
        }
        counts[k] = static_cast<std::uint16_t>(counts[k] + (end - start));
        set_rows(rows[k], start / block_size, (end - 1) / block_size);
        start = end;
    }
    block.ids_version = block.content_version;
    assert(summary_matches_nodes(block));
    return ids;
}

bool summary_matches_nodes(const MapBlock& block) {
    if (block.ids_version != block.content_version) return true;
    const std::size_t n = block.distinct_ids.size();
    if (block.id_counts.size() != n || block.id_rows.size() != n) return false;
    // Plain pointers, and an id looked up only where a run of it ends: the check stays cheap in
    // an unoptimised build.
    const platform::ContentId* ids = block.distinct_ids.data();
    const platform::ContentId* content = block.content.data();
    constexpr std::size_t row_words = RowSet{}.size();
    std::vector<int> count_list(n, 0);
    std::vector<std::uint64_t> row_list(n * row_words, 0);
    int* counts = count_list.data();
    std::uint64_t* rows = row_list.data();
    std::size_t k = n;
    for (int row = 0; row < rows_per_block; ++row) {
        const std::uint64_t bit = std::uint64_t{1} << (row % 64);
        const std::size_t word = static_cast<std::size_t>(row / 64);
        for (int i = row * block_size; i < (row + 1) * block_size; ++i) {
            if (k == n || content[i] != ids[k]) {
                for (k = 0; k < n && ids[k] != content[i];) ++k;
                if (k == n) return false;
            }
            ++counts[k];
            rows[k * row_words + word] |= bit;
        }
    }
    // Every listed id is held (so none is listed twice), with the counts and rows found.
    for (k = 0; k < n; ++k) {
        if (counts[k] == 0 || counts[k] != block.id_counts[k]) return false;
        for (std::size_t w = 0; w < row_words; ++w)
            if (rows[k * row_words + w] != block.id_rows[k][w]) return false;
    }
    return true;
}

}  // namespace engine
