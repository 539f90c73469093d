#pragma once
// The row walk of a VoxelBuffer commit, shared by the map's plain commit and the light
// engine's, which looks at every changed row before its light is written.
#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/content/content_ids.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "platform/world_records.hpp"

namespace engine {

// The blocks a buffer covers and the strides of its flat lists.
struct RegionLayout {
    BlockPos lo, hi;
    std::int64_t sx = 0, sy = 0, sz = 0;

    static RegionLayout of(const platform::VoxelBuffer& buffer) {
        RegionLayout l;
        l.lo = block_containing(to_node_pos(buffer.min_edge));
        l.hi = block_containing(to_node_pos(buffer.max_edge));
        l.sx = (l.hi.x - l.lo.x + 1) * std::int64_t{block_size};
        l.sy = (l.hi.y - l.lo.y + 1) * std::int64_t{block_size};
        l.sz = (l.hi.z - l.lo.z + 1) * std::int64_t{block_size};
        return l;
    }
    std::int64_t volume() const { return sx * sy * sz; }
    // Offset in the flat lists of the block's first node.
    std::int64_t block_offset(const BlockPos& bp) const {
        return (bp.x - lo.x) * std::int64_t{block_size} + (bp.y - lo.y) * std::int64_t{block_size} * sx +
               (bp.z - lo.z) * std::int64_t{block_size} * sx * sy;
    }
    std::int64_t row_offset(int y, int z) const { return y * sx + z * sx * sy; }
};

inline int row_start(int y, int z) { return (y << 4) | (z << 8); }

inline bool buffer_is_consistent(const platform::VoxelBuffer& buffer, const RegionLayout& l) {
    const auto n = static_cast<std::size_t>(l.volume());
    return buffer.loaded && static_cast<std::size_t>(buffer.content.size()) == n && buffer.param1.size() == n &&
           buffer.param2.size() == n;
}

static_assert(content_ignore == 1 && block_size == 16);

// The most blocks side by side that a commit walks at once; wider block rows go in parts.
inline constexpr int max_row_blocks = 64;

// Merges a staged row of 16 cells into a block's row of content: where the staged id is
// "ignore" the block keeps its own. Answers one bit per cell whose content changed; when any
// did, `old` gets the row as it was.
inline std::uint32_t merge_content_row(platform::ContentId* content, const platform::ContentId* staged,
                                       platform::ContentId* old) {
#if defined(__SSE2__)
    const __m128i ignore = _mm_set1_epi16(static_cast<short>(content_ignore));
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(staged));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(staged + 8));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + 8));
    const __m128i k0 = _mm_cmpeq_epi16(s0, ignore), k1 = _mm_cmpeq_epi16(s1, ignore);
    const __m128i m0 = _mm_or_si128(_mm_and_si128(k0, d0), _mm_andnot_si128(k0, s0));
    const __m128i m1 = _mm_or_si128(_mm_and_si128(k1, d1), _mm_andnot_si128(k1, s1));
    const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(m0, d0), _mm_cmpeq_epi16(m1, d1));
    const std::uint32_t changed = ~static_cast<std::uint32_t>(_mm_movemask_epi8(same)) & 0xffffu;
    if (changed) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(old), d0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(old + 8), d1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(content), m0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(content + 8), m1);
    }
    return changed;
#else
    std::uint32_t changed = 0;
    for (int i = 0; i < block_size; ++i) {
        old[i] = content[i];
        if (staged[i] == content_ignore || content[i] == staged[i]) continue;
        content[i] = staged[i];
        changed |= 1u << i;
    }
    return changed;
#endif
}

// One bit per cell of the row of 16 that holds `id`.
inline std::uint32_t cells_holding(const platform::ContentId* row, platform::ContentId id) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi16(static_cast<short>(id));
    const __m128i e0 = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), v);
    const __m128i e1 = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8)), v);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(e0, e1)));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < block_size; ++i) bits |= std::uint32_t{row[i] == id} << i;
    return bits;
#endif
}

// The changed cells of a row lose their metadata and timer.
inline void drop_extras_of_changed(MapBlock& b, int start, std::uint32_t changed) {
    if (b.meta.empty() && b.timers.empty()) return;
    for (; changed; changed &= changed - 1) {
        const auto index = static_cast<std::uint16_t>(start + __builtin_ctz(changed));
        b.meta.erase(index);
        b.timers.erase(index);
    }
}

// Walks a buffer's rows of 16 cells over the loaded blocks they belong to, in buffer order:
// every block row (the blocks side by side along x) whole before the next.
//   rows.row(block, x_index, start, staged, light) writes one row (start: the row's first
//     index in the block; light: the buffer's param1 for the row, or nullptr when the
//     buffer's light is not to be written) and answers whether the block changed;
//   rows.block_row_done(blocks, count) follows each block row (at most max_row_blocks;
//     entries of unloaded blocks are nullptr).
// Changed blocks are marked dirty. A buffer that is not loaded, or whose lists do not fit
// its box, is left alone (a staged list of the wrong size is dropped); false then.
template <class Rows> bool walk_commit_rows(Map& map, platform::VoxelBuffer& buffer, Rows& rows) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return false;
    if (buffer.staged && buffer.staged->size() != buffer.content.size()) {
        buffer.staged.reset();  // a list of the wrong size is never written
        return false;
    }
    const platform::ContentId* staged =
        buffer.staged ? buffer.staged->raw().data() : buffer.content.raw().data();
    const std::uint8_t* light = buffer.light_changed ? buffer.param1.data() : nullptr;

    const int blocks_x = l.hi.x - l.lo.x + 1;
    MapBlock* row_blocks[max_row_blocks];
    bool row_changed[max_row_blocks];
    for (int bz = l.lo.z; bz <= l.hi.z; ++bz)
        for (int by = l.lo.y; by <= l.hi.y; ++by)
            for (int first = 0; first < blocks_x; first += max_row_blocks) {
                const int count = std::min(max_row_blocks, blocks_x - first);
                bool any = false;
                for (int i = 0; i < count; ++i) {
                    row_blocks[i] = map.block({l.lo.x + first + i, by, bz});
                    row_changed[i] = false;
                    any |= row_blocks[i] != nullptr;
                }
                if (!any) continue;
                const std::int64_t base = l.block_offset({l.lo.x + first, by, bz});
                for (int z = 0; z < block_size; ++z)
                    for (int y = 0; y < block_size; ++y) {
                        const std::int64_t at = base + l.row_offset(y, z);
                        const int start = row_start(y, z);
                        for (int i = 0; i < count; ++i) {
                            if (!row_blocks[i]) continue;
                            const std::int64_t x_at = at + std::int64_t{i} * block_size;
                            row_changed[i] |=
                                rows.row(*row_blocks[i], i, start, staged + x_at, light ? light + x_at : nullptr);
                        }
                    }
                for (int i = 0; i < count; ++i)
                    if (row_changed[i]) row_blocks[i]->dirty = true;
                rows.block_row_done(row_blocks, count);
            }
    return true;
}

} // namespace engine
