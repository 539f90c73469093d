#include "engine/map/voxel_region.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"

namespace engine {

namespace {

using platform::ContentId;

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

int row_start(int y, int z) { return (y << 4) | (z << 8); }

bool buffer_is_consistent(const platform::VoxelBuffer& buffer, const RegionLayout& l) {
    const auto n = static_cast<std::size_t>(l.volume());
    return buffer.loaded && static_cast<std::size_t>(buffer.content.size()) == n && buffer.param1.size() == n &&
           buffer.param2.size() == n;
}

// Merges a staged row of 16 cells into a block row: where the staged id is "ignore" the
// block keeps its own cell, and light moves only with the content it belongs to.
// `changed` gets one bit per cell whose content changes; `light_changed` tells whether any
// light byte changed. With SSE2 each row takes a few vector operations.
struct RowMerge {
    std::uint32_t changed = 0;
    bool light_changed = false;
};

static_assert(content_ignore == 1 && block_size == 16);

#if defined(__SSE2__)
RowMerge merge_row(ContentId* content, const ContentId* staged, std::uint8_t* param1, const std::uint8_t* light) {
    const __m128i ignore = _mm_set1_epi16(static_cast<short>(content_ignore));
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(staged));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(staged + 8));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + 8));
    const __m128i k0 = _mm_cmpeq_epi16(s0, ignore), k1 = _mm_cmpeq_epi16(s1, ignore);
    const __m128i m0 = _mm_or_si128(_mm_and_si128(k0, d0), _mm_andnot_si128(k0, s0));
    const __m128i m1 = _mm_or_si128(_mm_and_si128(k1, d1), _mm_andnot_si128(k1, s1));
    const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(m0, d0), _mm_cmpeq_epi16(m1, d1));
    RowMerge r;
    r.changed = ~static_cast<std::uint32_t>(_mm_movemask_epi8(same)) & 0xffffu;
    if (r.changed) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(content), m0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(content + 8), m1);
    }
    if (light) {
        const __m128i keep = _mm_packs_epi16(k0, k1);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(param1));
        const __m128i given = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light));
        const __m128i merged = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, given));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(merged, old)) != 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(param1), merged);
            r.light_changed = true;
        }
    }
    return r;
}
#else
RowMerge merge_row(ContentId* content, const ContentId* staged, std::uint8_t* param1, const std::uint8_t* light) {
    RowMerge r;
    for (int i = 0; i < block_size; ++i) {
        if (staged[i] == content_ignore) continue;
        if (content[i] != staged[i]) {
            content[i] = staged[i];
            r.changed |= 1u << i;
        }
        if (light && param1[i] != light[i]) {
            param1[i] = light[i];
            r.light_changed = true;
        }
    }
    return r;
}
#endif

// Writes one row of 16 cells, and their light when `light` is given; true when anything
// changed. Cells whose content changes lose their metadata and timer.
bool commit_row(MapBlock& b, int start, const ContentId* staged, const std::uint8_t* light) {
    const RowMerge r = merge_row(b.content.data() + start, staged, b.param1.data() + start, light);
    if (r.changed) ++b.content_version;
    if (r.changed && (!b.meta.empty() || !b.timers.empty())) {
        for (int i = 0; i < block_size; ++i) {
            if (!(r.changed & (1u << i))) continue;
            const auto index = static_cast<std::uint16_t>(start + i);
            b.meta.erase(index);
            b.timers.erase(index);
        }
    }
    return r.changed != 0 || r.light_changed;
}

// Light a content lets through and gives off, looked up once per content id.
struct LightTraits {
    bool lets_light = false;
    bool passes_sunlight = false;
    std::uint8_t source = 0;
};

class LightTable {
public:
    explicit LightTable(const Registry& registry) : registry_(registry) {}
    const LightTraits& of(ContentId id) {
        if (id >= known_.size()) {
            known_.resize(static_cast<std::size_t>(id) + 1, 0);
            traits_.resize(static_cast<std::size_t>(id) + 1);
        }
        if (!known_[id]) {
            LightTraits t;
            if (id == content_ignore) {
                t.lets_light = t.passes_sunlight = true;  // unloaded space does not darken
            } else {
                const platform::NodeDef& def = registry_.node_def(id);
                t.passes_sunlight = def.passes_sunlight;
                t.lets_light = def.passes_sunlight || def.param1_mode == "light";
                t.source = static_cast<std::uint8_t>(std::clamp(def.light_source, 0, 15));
            }
            traits_[id] = t;
            known_[id] = 1;
        }
        return traits_[id];
    }

private:
    const Registry& registry_;
    std::vector<std::uint8_t> known_;
    std::vector<LightTraits> traits_;
};

// Spreads light from every lit cell, one level lost per step, through cells that let it in.
void spread_light(std::vector<std::uint8_t>& light, const std::vector<std::uint8_t>& lets, const RegionLayout& l) {
    std::array<std::vector<std::uint32_t>, 16> queue;
    for (std::size_t i = 0; i < light.size(); ++i)
        if (light[i] > 1) queue[light[i]].push_back(static_cast<std::uint32_t>(i));
    const std::int64_t sx = l.sx, sxy = l.sx * l.sy;
    for (int level = 15; level > 1; --level) {
        auto& cells = queue[level];
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const std::int64_t i = cells[k];
            if (light[i] != level) continue;
            const std::int64_t x = i % sx, y = (i / sx) % l.sy, z = i / sxy;
            const std::int64_t neighbours[6] = {x > 0 ? i - 1 : -1,          x + 1 < sx ? i + 1 : -1,
                                                y > 0 ? i - sx : -1,         y + 1 < l.sy ? i + sx : -1,
                                                z > 0 ? i - sxy : -1,        z + 1 < l.sz ? i + sxy : -1};
            for (std::int64_t n : neighbours) {
                if (n < 0 || !lets[n] || light[n] >= level - 1) continue;
                light[n] = static_cast<std::uint8_t>(level - 1);
                queue[level - 1].push_back(static_cast<std::uint32_t>(n));
            }
        }
        cells.clear();
        cells.shrink_to_fit();
    }
}

} // namespace

std::pair<platform::Position, platform::Position> load_region(Map& map, platform::VoxelBuffer& buffer,
                                                              const platform::Position& a,
                                                              const platform::Position& b) {
    const NodePos lo_node{clamp_to_world(std::min(a.x, b.x)), clamp_to_world(std::min(a.y, b.y)),
                          clamp_to_world(std::min(a.z, b.z))};
    const NodePos hi_node{clamp_to_world(std::max(a.x, b.x)), clamp_to_world(std::max(a.y, b.y)),
                          clamp_to_world(std::max(a.z, b.z))};
    const BlockPos lo = block_containing(lo_node), hi = block_containing(hi_node);

    // Keep the buffer's lists (and their memory) but nothing of what they held.
    buffer.content.raw().clear();
    buffer.param1.clear();
    buffer.param2.clear();
    buffer.staged.reset();
    buffer.loaded = buffer.light_changed = false;
    const std::int64_t blocks = std::int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
    if (blocks * block_volume > max_region_cells) {
        buffer.min_edge = to_position(lo_node);
        buffer.max_edge = to_position(hi_node);
        return {buffer.min_edge, buffer.max_edge};
    }
    buffer.min_edge = to_position(block_origin(lo));
    buffer.max_edge = to_position(block_origin(hi) + NodePos{block_size - 1, block_size - 1, block_size - 1});
    const RegionLayout l = RegionLayout::of(buffer);
    const auto n = static_cast<std::size_t>(l.volume());
    auto& content = buffer.content.raw();
    content.resize(n);
    buffer.param1.resize(n);
    buffer.param2.resize(n);

    // Filled in buffer order, row by row across each row of blocks.
    const int blocks_x = hi.x - lo.x + 1;
    std::vector<const MapBlock*> row_blocks(static_cast<std::size_t>(blocks_x));
    for (int bz = lo.z; bz <= hi.z; ++bz)
        for (int by = lo.y; by <= hi.y; ++by) {
            for (int i = 0; i < blocks_x; ++i) row_blocks[i] = map.block({lo.x + i, by, bz});
            const std::int64_t base = l.block_offset({lo.x, by, bz});
            for (int z = 0; z < block_size; ++z)
                for (int y = 0; y < block_size; ++y) {
                    const int start = row_start(y, z);
                    const std::int64_t at = base + l.row_offset(y, z);
                    ContentId* ids_out = content.data() + at;
                    std::uint8_t* p1_out = buffer.param1.data() + at;
                    std::uint8_t* p2_out = buffer.param2.data() + at;
                    for (const MapBlock* block : row_blocks) {
                        if (block) {
                            std::memcpy(ids_out, block->content.data() + start, sizeof(ContentId) * block_size);
                            std::memcpy(p1_out, block->param1.data() + start, block_size);
                            std::memcpy(p2_out, block->param2.data() + start, block_size);
                        } else {
                            std::fill_n(ids_out, block_size, content_ignore);  // params stay 0
                        }
                        ids_out += block_size;
                        p1_out += block_size;
                        p2_out += block_size;
                    }
                }
        }
    buffer.loaded = true;
    return {buffer.min_edge, buffer.max_edge};
}

void commit_region(Map& map, platform::VoxelBuffer& buffer) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return;
    if (buffer.staged && buffer.staged->size() != buffer.content.size()) {
        buffer.staged.reset();  // a list of the wrong size is never written
        return;
    }
    const ContentId* staged = buffer.staged ? buffer.staged->raw().data() : buffer.content.raw().data();
    const std::uint8_t* light = buffer.light_changed ? buffer.param1.data() : nullptr;

    // Row by row through the buffer, so its lists are read in order; each row of the
    // buffer crosses one row of blocks.
    const int blocks_x = l.hi.x - l.lo.x + 1;
    std::vector<MapBlock*> row_blocks(static_cast<std::size_t>(blocks_x));
    std::vector<std::uint8_t> row_changed(static_cast<std::size_t>(blocks_x));
    for (int bz = l.lo.z; bz <= l.hi.z; ++bz)
        for (int by = l.lo.y; by <= l.hi.y; ++by) {
            bool any = false;
            for (int i = 0; i < blocks_x; ++i) {
                row_blocks[i] = map.block({l.lo.x + i, by, bz});
                row_changed[i] = 0;
                any |= row_blocks[i] != nullptr;
            }
            if (!any) continue;
            const std::int64_t base = l.block_offset({l.lo.x, by, bz});
            for (int z = 0; z < block_size; ++z)
                for (int y = 0; y < block_size; ++y) {
                    const std::int64_t at = base + l.row_offset(y, z);
                    const int start = row_start(y, z);
                    for (int i = 0; i < blocks_x; ++i) {
                        if (!row_blocks[i]) continue;
                        const std::int64_t x_at = at + std::int64_t{i} * block_size;
                        row_changed[i] |=
                            commit_row(*row_blocks[i], start, staged + x_at, light ? light + x_at : nullptr);
                    }
                }
            for (int i = 0; i < blocks_x; ++i)
                if (row_changed[i]) row_blocks[i]->dirty = true;
        }
}

void set_region_light(platform::VoxelBuffer& buffer, int day, int night) {
    const auto value = static_cast<std::uint8_t>(std::clamp(day, 0, 15) | (std::clamp(night, 0, 15) << 4));
    std::fill(buffer.param1.begin(), buffer.param1.end(), value);
    buffer.light_changed = buffer.loaded;
}

void compute_region_light(const Registry& registry, platform::VoxelBuffer& buffer) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return;
    const auto& ids = (buffer.staged && buffer.staged->size() == buffer.content.size()) ? buffer.staged->raw()
                                                                                        : buffer.content.raw();
    const std::size_t n = ids.size();
    LightTable table(registry);
    std::vector<std::uint8_t> lets(n), day(n), night(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LightTraits& t = table.of(ids[i]);
        lets[i] = t.lets_light;
        day[i] = night[i] = t.source;
    }
    // Open sky above the buffer: sunlight falls down each column until a node stops it.
    for (std::int64_t z = 0; z < l.sz; ++z)
        for (std::int64_t x = 0; x < l.sx; ++x)
            for (std::int64_t y = l.sy - 1; y >= 0; --y) {
                const std::int64_t i = x + y * l.sx + z * l.sx * l.sy;
                if (!table.of(ids[i]).passes_sunlight) break;
                day[i] = 15;
            }
    spread_light(day, lets, l);
    spread_light(night, lets, l);
    for (std::size_t i = 0; i < n; ++i) buffer.param1[i] = static_cast<std::uint8_t>(day[i] | (night[i] << 4));
    buffer.light_changed = true;
}

} // namespace engine
