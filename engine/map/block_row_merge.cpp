/*
 * Merges one z layer of staged rows into a block, sixteen cells at a time, with AVX2 where the
 * processor has it and through merge_content_row otherwise. Both ways write the content in place
 * and leave a change mask for every row of the layer. Given a pair, they also sort out changes
 * other than that pair and keep old rows for the caller. A change to one way has to be matched in
 * the other, since the processor decides which one runs.
 */
#include "engine/map/block_row_merge.hpp"

#include "engine/map/region_commit.hpp"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

using platform::ContentId;

int merge_layer_narrow(ContentId* content, const ContentId* staged, std::int64_t sx, int z, MergedRows& out,
                       const ContentPair* pair) {
    int rows = 0, other_rows = 0;
    // Takes the old row when no pair is given, so out.old is left alone.
    ContentId scratch[block_size];
    const ContentId* s = staged;
    // Layer z covers rows 16 z to 16 z + 15: for z = 2 rows 32 to 47, the first starting at cell
    // 512. The staged side steps by its own stride sx.
    for (int row = block_size * z; row < block_size * (z + 1); ++row, s += sx) {
        ContentId* d = content + row * block_size;
        ContentId* was = pair ? out.old + row * block_size : scratch;
        const std::uint32_t changed = merge_content_row(d, s, was);
        out.changed[row] = static_cast<std::uint16_t>(changed);
        if (!changed) continue;
        ++rows;
        // other[row] is set only for changed rows with a pair given, so changed[row] has to be
        // looked at first.
        if (!pair) continue;
        // A cell belongs to the pair only if it held was and now holds now. With changed 0b0111
        // and cells 0 and 1 of the pair, other is 0b0100.
        out.other[row] =
            static_cast<std::uint16_t>(changed & ~(cells_holding(was, pair->was) & cells_holding(d, pair->now)));
        other_rows += out.other[row] != 0;
    }
    out.other_rows += other_rows;
    return rows;
}

#if defined(__x86_64__)
// One bit per cell from a row's 16 lanes of all-ones or zero.
__attribute__((target("avx2"))) inline std::uint32_t cell_bits(__m256i lanes) {
    // Packing the two 128-bit halves keeps cell order, low half in bits 0 to 7; a 256-bit pack
    // would interleave them.
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1))));
}

// A row of 16 ids is one 256-bit vector.
__attribute__((target("avx2"))) int merge_layer_avx2(ContentId* content, const ContentId* staged, std::int64_t sx,
                                                     int z, MergedRows& out, const ContentPair* pair) {
    const __m256i ignore = _mm256_set1_epi16(static_cast<short>(content_ignore));
    const __m256i pair_was = _mm256_set1_epi16(static_cast<short>(pair ? pair->was : 0));
    const __m256i pair_now = _mm256_set1_epi16(static_cast<short>(pair ? pair->now : 0));
    int rows = 0, other_rows = 0;
    const ContentId* s = staged;
    for (int row = block_size * z; row < block_size * (z + 1); ++row, s += sx) {
        ContentId* d = content + row * block_size;
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        // Takes the block's own id in lanes where the staged id is "ignore".
        const __m256i now = _mm256_blendv_epi8(from, was, _mm256_cmpeq_epi16(from, ignore));
        const __m256i same = _mm256_cmpeq_epi16(now, was);
        // All 32 bytes equal: the row is left without a store.
        if (_mm256_movemask_epi8(same) == -1) {
            out.changed[row] = 0;
            continue;
        }
        // The complement also sets the upper 16 bits, which stand for no cell.
        const std::uint32_t changed = ~cell_bits(same) & 0xffffu;
        out.changed[row] = static_cast<std::uint16_t>(changed);
        ++rows;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), now);
        if (!pair) continue;
        // Rows of the pair alone are told apart with the lane mask; cell bits only for others.
        const __m256i in_pair = _mm256_and_si256(_mm256_cmpeq_epi16(was, pair_was), _mm256_cmpeq_epi16(now, pair_now));
        // True when each cell is either unchanged or a change of the pair.
        const bool pair_only = (static_cast<std::uint32_t>(_mm256_movemask_epi8(in_pair)) |
                                static_cast<std::uint32_t>(_mm256_movemask_epi8(same))) == 0xffffffffu;
        const std::uint32_t other = pair_only ? 0 : changed & ~cell_bits(in_pair);
        out.other[row] = static_cast<std::uint16_t>(other);
        other_rows += other != 0;
        if (other || pair->keep_old) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.old + row * block_size), was);
    }
    out.other_rows += other_rows;
    return rows;
}
#endif

}  // namespace

int merge_block_layer(ContentId* content, const ContentId* staged, std::int64_t sx, int z, MergedRows& out,
                      const ContentPair* pair) {
#if defined(__x86_64__)
    // Asked once, at the first call. The AVX2 function may run only after this test, as its
    // instructions fault on processors without them.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return merge_layer_avx2(content, staged, sx, z, out, pair);
#endif
    return merge_layer_narrow(content, staged, sx, z, out, pair);
}

}  // namespace engine
