#pragma once
// The row walk of a VoxelBuffer commit, shared by the map's plain commit and the light
// engine's, which looks at every changed row before its light is written.
#include <algorithm>
#include <cstdint>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/content/content_ids.hpp"
#include "engine/map/block_row_merge.hpp"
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

// Writes a row's light (16 bytes of param1) from the buffer where the staged id is not
// "ignore"; true when any light byte changed.
inline bool merge_light_row(std::uint8_t* param1, const platform::ContentId* staged, const std::uint8_t* light) {
#if defined(__SSE2__)
    const __m128i ignore = _mm_set1_epi16(static_cast<short>(content_ignore));
    const __m128i k0 = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(staged)), ignore);
    const __m128i k1 = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(staged + 8)), ignore);
    const __m128i keep = _mm_packs_epi16(k0, k1);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(param1));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light));
    const __m128i m = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, l));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, d)) == 0xffff) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(param1), m);
    return true;
#else
    bool changed = false;
    for (int i = 0; i < block_size; ++i) {
        if (staged[i] == content_ignore || param1[i] == light[i]) continue;
        param1[i] = light[i];
        changed = true;
    }
    return changed;
#endif
}

// The changed cells of a row lose their metadata and timer.
inline void drop_extras_of_changed(MapBlock& b, int start, std::uint32_t changed) {
    for (; changed; changed &= changed - 1) {
        const auto index = static_cast<std::uint16_t>(start + __builtin_ctz(changed));
        b.meta.erase(index);
        b.timers.erase(index);
    }
}

// What committing one block's rows did.
struct BlockCommit {
    int first_row = 0;     // the first row (y + 16 z) whose content changed
    int changed_rows = 0;  // rows whose content changed
    bool light_changed = false;
};

// Finishes one block of a commit once its layers are merged (merge_block_layer): changed
// cells lose their metadata and timer, and Rows whose rows.pair() is not nullptr see the
// changed rows through rows.changed_row(block, x_index, start, changed, other, old, light)
// (other: the changed cells that are not that pair; old: the row as it was; light: the
// buffer's param1 for the row, or nullptr): every changed row where
// rows.sees_every_changed_row(light given), else the rows holding other changes. When Rows::merges_all_light, the
// buffer's light is merged into every row where the staged id is not "ignore". staged and light point at the block's
// first cell in the buffer; sx, sxy: the buffer's strides.
template <class Rows>
inline BlockCommit finish_block_rows(MapBlock& b, int x_index, const MergedRows& merged, int changed_rows,
                                     const ContentPair* pair, const platform::ContentId* staged,
                                     const std::uint8_t* light, std::int64_t sx, std::int64_t sxy, Rows& rows) {
    BlockCommit result;
    result.changed_rows = changed_rows;
    if (changed_rows) {
        int row = 0;
        while (!merged.changed[row]) ++row;
        result.first_row = row;
        const bool extras = !b.meta.empty() || !b.timers.empty();
        const bool every = pair && rows.sees_every_changed_row(light != nullptr);
        if (extras || every || (pair && merged.other_rows))
            for (int left = changed_rows; left; ++row) {
                const std::uint32_t changed = merged.changed[row];
                if (!changed) continue;
                --left;
                const int start = row * block_size;
                if (extras) drop_extras_of_changed(b, start, changed);
                if (pair && (every || merged.other[row]))
                    rows.changed_row(b, x_index, start, changed, merged.other[row], merged.old + start,
                                     light ? light + (row % block_size) * sx + (row / block_size) * sxy : nullptr);
            }
    }
    if constexpr (Rows::merges_all_light)
        if (light)
            for (int z = 0; z < block_size; ++z)
                for (int y = 0; y < block_size; ++y) {
                    const std::int64_t at = y * sx + z * sxy;
                    result.light_changed |= merge_light_row(b.param1.data() + row_start(y, z), staged + at, light + at);
                }
    return result;
}

// Walks a buffer over the loaded blocks it covers, one block row (the blocks side by side
// along x) after another: the block row's content is merged a layer (z) at a time across
// its blocks, so the buffer is read in order, then each block is finished
// (finish_block_rows) and rows.block_row_done(blocks, count) follows (at most
// max_row_blocks; entries of unloaded blocks are nullptr). Blocks whose content changed are
// noted to the map once, their content_version bumped once per changed row, in the order a
// walk row by row across the block row first meets them; they and blocks whose light changed
// are marked dirty. A buffer that is not loaded, or whose lists do not fit its box, is left
// alone (a staged list of the wrong size is dropped); false then.
template <class Rows> bool walk_commit_rows(Map& map, platform::VoxelBuffer& buffer, Rows& rows) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return false;
    if (buffer.staged && buffer.staged->size() != buffer.content.size()) {
        buffer.staged.reset();  // a list of the wrong size is never written
        return false;
    }
    const platform::ContentId* staged = buffer.staged ? buffer.staged->raw().data() : buffer.content.raw().data();
    const std::uint8_t* light = buffer.light_changed ? buffer.param1.data() : nullptr;
    const std::int64_t sxy = l.sx * l.sy;

    const int blocks_x = l.hi.x - l.lo.x + 1;
    const auto merged = std::make_unique_for_overwrite<MergedRows[]>(std::min(blocks_x, max_row_blocks));
    MapBlock* row_blocks[max_row_blocks];
    int changed_rows[max_row_blocks];
    BlockCommit done[max_row_blocks];
    int order[max_row_blocks];
    for (int bz = l.lo.z; bz <= l.hi.z; ++bz)
        for (int by = l.lo.y; by <= l.hi.y; ++by)
            for (int first = 0; first < blocks_x; first += max_row_blocks) {
                const int count = std::min(max_row_blocks, blocks_x - first);
                bool any = false;
                for (int i = 0; i < count; ++i) {
                    row_blocks[i] = map.block({l.lo.x + first + i, by, bz});
                    changed_rows[i] = 0;
                    merged[i].other_rows = 0;
                    any |= row_blocks[i] != nullptr;
                }
                if (!any) continue;
                const std::int64_t base = l.block_offset({l.lo.x + first, by, bz});
                const ContentPair* pair = rows.pair();
                for (int z = 0; z < block_size; ++z) {
                    // The next layer's rows lie one layer stride on: fetched ahead.
                    if (z + 1 < block_size) {
                        const char* next = reinterpret_cast<const char*>(staged + base + (z + 1) * sxy);
                        const std::int64_t bytes = (block_size - 1) * l.sx * std::int64_t{sizeof(platform::ContentId)} +
                                                   count * std::int64_t{sizeof(platform::ContentId)} * block_size;
                        for (std::int64_t at = 0; at < bytes; at += 64) __builtin_prefetch(next + at);
                    }
                    for (int i = 0; i < count; ++i)
                        if (MapBlock* b = row_blocks[i])
                            changed_rows[i] += merge_block_layer(b->content.data(),
                                                                 staged + base + z * sxy + std::int64_t{i} * block_size,
                                                                 l.sx, z, merged[i], pair);
                }
                int changed = 0;
                for (int i = 0; i < count; ++i) {
                    MapBlock* b = row_blocks[i];
                    if (!b) continue;
                    const std::int64_t at = base + std::int64_t{i} * block_size;
                    done[i] = finish_block_rows(*b, i, merged[i], changed_rows[i], pair, staged + at,
                                                light ? light + at : nullptr, l.sx, sxy, rows);
                    if (done[i].changed_rows) order[changed++] = i;
                    if (done[i].changed_rows || done[i].light_changed) b->dirty = true;
                }
                // Blocks of one block row are logged as a row-by-row walk meets them first.
                std::stable_sort(order, order + changed,
                                 [&](int a, int b) { return done[a].first_row < done[b].first_row; });
                for (int k = 0; k < changed; ++k) {
                    MapBlock& b = *row_blocks[order[k]];
                    b.content_version += static_cast<std::uint64_t>(done[order[k]].changed_rows - 1);
                    map.note_content_changed(b);
                }
                rows.block_row_done(row_blocks, count);
            }
    return true;
}

}  // namespace engine
