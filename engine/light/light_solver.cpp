#include "engine/light/light_solver.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/light/sky_light.hpp"
#include "engine/map/map.hpp"

namespace engine {

namespace {

// Directions: +x, -x, +y, -y, +z, -z; a direction's opposite is dir ^ 1.
constexpr int dir_up = 2, dir_down = 3;
constexpr int day_shift = 0, night_shift = 4;
constexpr BlockPos dir_offset[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr std::uint8_t no_sun = block_size;  // a column end: not sunlit at all

// Index of cell (u, v) on the block face towards dir.
int face_index(int dir, int u, int v) {
    const int fixed = dir % 2 == 0 ? block_size - 1 : 0;
    switch (dir / 2) {
        case 0: return fixed | (u << 4) | (v << 8);
        case 1: return u | (fixed << 4) | (v << 8);
        default: return u | (v << 4) | (fixed << 8);
    }
}

int cell_index(int x, int y, int z) { return x | (y << 4) | (z << 8); }

// Full day light on the cells (bits) of a row of 16.
void add_sunlight(std::uint8_t* light, std::uint32_t bits) {
#if defined(__SSE2__)
    if (bits == 0xffff) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(light), _mm_or_si128(row, _mm_set1_epi8(sun_light)));
        return;
    }
#endif
    for (; bits; bits &= bits - 1) {
        const int x = __builtin_ctz(bits);
        light[x] = static_cast<std::uint8_t>(light[x] | sun_light);
    }
}

// The 16 ids of a row are all the same.
bool row_is_uniform(const platform::ContentId* row) {
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(row[0]));
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), first);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8)), first);
    return _mm_movemask_epi8(_mm_and_si128(a, b)) == 0xffff;
#else
    for (int i = 1; i < block_size; ++i)
        if (row[i] != row[0]) return false;
    return true;
#endif
}

}  // namespace

void LightSolver::begin(Map& map, const LightTraits& traits) {
    map_ = &map;
    removals_at_begin_ = map.removals();
    traits_ = &traits;
    slots_.clear();
    slot_of_.clear();
    region_slots_.clear();
    region_old_.clear();
    region_dark_.clear();
    region_sun_end_.clear();
    region_sources_.clear();
    region_nodes_.clear();
    stats_ = {};
}

std::int32_t LightSolver::slot_for(BlockPos bp, MapBlock* block) {
    auto [it, fresh] = slot_of_.try_emplace(bp, static_cast<std::int32_t>(slots_.size()));
    if (fresh) {
        Slot slot;
        slot.block = block;
        slot.pos = bp;
        slot.next.fill(unknown_slot);
        slots_.push_back(slot);
    }
    return it->second;
}

std::int32_t LightSolver::next_slot(std::int32_t slot, int dir) {
    std::int32_t next = slots_[slot].next[dir];
    if (next != unknown_slot) return next;
    const BlockPos& at = slots_[slot].pos;
    const BlockPos bp{at.x + dir_offset[dir].x, at.y + dir_offset[dir].y, at.z + dir_offset[dir].z};
    MapBlock* block = map_->block(bp);
    next = block ? slot_for(bp, block) : no_slot;
    slots_[slot].next[dir] = next;
    if (next >= 0) slots_[next].next[dir ^ 1] = slot;
    return next;
}

// The same place on the opposite face of the next block.
LightSolver::Cell LightSolver::across(Cell c, int dir) {
    static constexpr Cell wrap[6] = {0x00f, 0x00f, 0x0f0, 0x0f0, 0xf00, 0xf00};
    const Cell i = c & 4095;
    const Cell wrapped = dir % 2 == 0 ? i - wrap[dir] : i + wrap[dir];
    const std::int32_t next = next_slot(static_cast<std::int32_t>(c >> 12), dir);
    return next < 0 ? no_cell : (static_cast<Cell>(next) << 12) | wrapped;
}

platform::ContentId LightSolver::content(Cell c) const { return slots_[c >> 12].block->content[c & 4095]; }

std::uint8_t& LightSolver::param1(Cell c) { return slots_[c >> 12].block->param1[c & 4095]; }

void LightSolver::set_light(Cell c, int shift, int level) {
    std::uint8_t& p = param1(c);
    p = static_cast<std::uint8_t>((p & ~(15 << shift)) | (level << shift));
}

namespace {
bool all_zero(const std::uint8_t* bytes) {
    std::uint64_t any = 0;
    for (int i = 0; i < block_volume; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        any |= word;
    }
    return any == 0;
}
}  // namespace

bool LightSolver::sun_from_above(Cell c) {
    const Cell above = neighbour(c, dir_up);
    if (above == no_cell) return true;  // open sky over space that is not loaded
    return traits_->lets_light(content(above)) && light(above, day_shift) == sun_light;
}

void LightSolver::add_block(BlockPos bp, const std::uint8_t* old_light) {
    assert(map_->removals() == removals_at_begin_);
    MapBlock* block = map_->block(bp);
    if (!block) return;
    const std::int32_t slot = slot_for(bp, block);
    if (slots_[slot].region >= 0) return;
    slots_[slot].region = static_cast<std::int32_t>(region_slots_.size());
    region_slots_.push_back(slot);
    const std::size_t at = region_old_.size();
    region_old_.resize(at + block_volume);
    // A block without light (fresh from the generator) gave off only its sources' light,
    // which clear_region() notes as it finds them.
    const bool dark = !old_light && all_zero(block->param1.data());
    region_dark_.push_back(dark);
    if (dark) return;
    if (old_light) {
        std::memcpy(region_old_.data() + at, old_light, block_volume);
        return;
    }
    std::uint8_t* out = region_old_.data() + at;
    const LightTraits::View table = traits_->view();
    for (int i = 0; i < block_volume; ++i) {
        const std::uint8_t traits = table.of(block->content[i]);
        const int source = LightTraits::source_in(traits);
        out[i] = LightTraits::lets_light_in(traits) ? block->param1[i] : pack_light(source, source);
    }
}

void LightSolver::add_node(const NodePos& p, std::uint8_t old_light) {
    assert(map_->removals() == removals_at_begin_);
    const BlockPos bp = block_containing(p);
    MapBlock* block = map_->block(bp);
    if (!block) return;
    const Cell cell = (static_cast<Cell>(slot_for(bp, block)) << 12) | static_cast<Cell>(local_index(p));
    region_nodes_.push_back({cell, old_light});
}

void LightSolver::clear_region() {
    const LightTraits::View table = traits_->view();
    for (std::size_t r = 0; r < region_slots_.size(); ++r) {
        const std::int32_t slot = region_slots_[r];
        MapBlock& block = *slots_[slot].block;
        const Cell base = static_cast<Cell>(slot) << 12;
        if (region_dark_[r]) {  // nothing to clear
            std::uint8_t* old = region_old_.data() + r * block_volume;
            for (int row = 0; row < block_volume; row += block_size) {
                // A row of one content (most rows of new land) is looked up once.
                if (row_is_uniform(block.content.data() + row) &&
                    LightTraits::source_in(table.of(block.content[row])) == 0)
                    continue;
                for (int i = row; i < row + block_size; ++i) {
                    const std::uint8_t traits = table.of(block.content[i]);
                    const int source = LightTraits::source_in(traits);
                    if (source == 0) continue;
                    region_sources_.push_back(base | static_cast<Cell>(i));
                    if (!LightTraits::lets_light_in(traits)) old[i] = pack_light(source, source);
                }
            }
            continue;
        }
        for (int i = 0; i < block_volume; ++i) {
            const std::uint8_t traits = table.of(block.content[i]);
            if (LightTraits::lets_light_in(traits)) block.param1[i] = 0;
            if (LightTraits::source_in(traits) > 0) region_sources_.push_back(base | static_cast<Cell>(i));
        }
    }
    for (RegionNode& node : region_nodes_) {
        if (in_region_block(node.cell)) {
            node.cell = no_cell;  // its block is relit whole
            continue;
        }
        if (traits_->lets_light(content(node.cell))) param1(node.cell) = 0;
    }
}

// Sunlight down the columns of the blocks relit whole, highest blocks first so that each
// block sees the sunlight of a relit block above it, then into the single nodes. Sunlight that
// the removal finds to have lost its support is taken away again there.
void LightSolver::fill_region_sunlight() {
    region_sun_end_.assign(region_slots_.size() * block_size * block_size, no_sun);
    region_open_.assign(region_slots_.size(), 0);
    std::vector<std::size_t> top_down(region_slots_.size());
    for (std::size_t r = 0; r < top_down.size(); ++r) top_down[r] = r;
    std::sort(top_down.begin(), top_down.end(), [&](std::size_t a, std::size_t b) {
        return slots_[region_slots_[a]].pos.y > slots_[region_slots_[b]].pos.y;
    });
    const LightTraits::View table = traits_->view();
    for (const std::size_t r : top_down) {
        MapBlock& block = *slots_[region_slots_[r]].block;
        std::uint8_t* ends = region_sun_end_.data() + r * block_size * block_size;
        // Sunlight comes in through the top where the block above is not loaded, or passes it
        // on from its lowest layer (sun_from_above); it then goes down a layer at a time, each
        // row of 16 columns looked at whole where it holds one content.
        const std::int32_t up = next_slot(region_slots_[r], dir_up);
        const MapBlock* above = up >= 0 ? slots_[up].block : nullptr;
        std::uint16_t sunlit[block_size];  // per z: the columns (bit x) sunlit so far
        for (int z = 0; z < block_size; ++z) {
            std::uint16_t bits = 0;
            for (int x = 0; x < block_size; ++x) {
                const int a = cell_index(x, 0, z);
                const bool sun = !above || (LightTraits::lets_light_in(table.of(above->content[a])) &&
                                            (above->param1[a] & 15) == sun_light);
                if (!sun) continue;
                bits = static_cast<std::uint16_t>(bits | (1u << x));
                ends[x + block_size * z] = 0;  // unless it ends higher up
            }
            sunlit[z] = bits;
        }
        for (int y = block_size - 1; y >= 0; --y)
            for (int z = 0; z < block_size; ++z) {
                std::uint32_t bits = sunlit[z];
                if (!bits) continue;
                const int row = cell_index(0, y, z);
                const platform::ContentId* ids = block.content.data() + row;
                std::uint8_t* light = block.param1.data() + row;
                if (row_is_uniform(ids)) {
                    if (LightTraits::passes_sun_in(table.of(ids[0]))) {
                        add_sunlight(light, bits);
                        continue;
                    }
                    for (; bits; bits &= bits - 1)
                        ends[__builtin_ctz(bits) + block_size * z] = static_cast<std::uint8_t>(y + 1);
                    sunlit[z] = 0;
                    continue;
                }
                for (std::uint32_t rest = bits; rest; rest &= rest - 1) {
                    const int x = __builtin_ctz(rest);
                    if (LightTraits::passes_sun_in(table.of(ids[x]))) {
                        light[x] = static_cast<std::uint8_t>(light[x] | sun_light);
                        continue;
                    }
                    ends[x + block_size * z] = static_cast<std::uint8_t>(y + 1);
                    bits &= ~(1u << x);
                }
                sunlit[z] = static_cast<std::uint16_t>(bits);
            }
        bool open = true, all_sunlit = true;
        for (int c = 0; c < block_size * block_size; ++c) {
            open &= ends[c] == 0;
            all_sunlit &= ends[c] != no_sun;
        }
        region_open_[r] = static_cast<std::uint8_t>((open ? 1 : 0) | (all_sunlit ? 2 : 0));
    }
    for (const RegionNode& node : region_nodes_) {
        if (node.cell == no_cell || !traits_->passes_sun(content(node.cell))) continue;
        if (sun_from_above(node.cell)) set_light(node.cell, day_shift, sun_light);
    }
}

// A neighbour of a removed node (or of the region) loses its light when it may have had it
// from there: when it is dimmer than the light that went, or sunlit straight below it.
// Brighter neighbours, and light sources, light the emptied space again afterwards: every
// neighbour of the region that can give light is listed here, once.
void LightSolver::check_removal(Cell n, int from_level, bool below, int shift) {
    if (n == no_cell) return;
    const platform::ContentId id = content(n);
    if (!traits_->lets_light(id)) {
        if (traits_->source(id) > 0) reseeds_.push_back(n);
        return;
    }
    const int level = light(n, shift);
    if (level == 0) {
        if (traits_->source(id) > 0) reseeds_.push_back(n);
        return;
    }
    if (level < from_level || (below && level == sun_light)) {
        set_light(n, shift, 0);
        ++stats_.darkened;
        removal_.emplace_back(n, static_cast<std::uint8_t>(level));
        if (traits_->source(id) > 0) reseeds_.push_back(n);
    } else {
        reseeds_.push_back(n);
    }
}

void LightSolver::seed_removal_at(Cell c, int old_level, int shift) {
    const bool sunlit = shift == day_shift && traits_->lets_light(content(c)) && light(c, day_shift) == sun_light;
    for (int dir = 0; dir < 6; ++dir) check_removal(neighbour(c, dir), old_level, dir == dir_down && !sunlit, shift);
}

// A node lights itself from its source and spreads what it has.
void LightSolver::seed_light_at(Cell c, int shift) {
    const platform::ContentId id = content(c);
    const int source = traits_->source(id);
    if (!traits_->lets_light(id)) {
        if (source > 0) push(c, source);
        return;
    }
    int level = light(c, shift);
    if (source > level) {
        set_light(c, shift, source);
        ++stats_.lit;
        level = source;
    }
    if (level > 0) push(c, level);
}

// The sunlit nodes of a block relit whole go into the queue only where a neighbour may gain
// from them: above the end of a neighbouring column's sunlight, at the end of their own, and
// on faces towards blocks that are not relit. So open sky costs about its surface.
void LightSolver::seed_region_sunlight(std::size_t r) {
    const std::int32_t slot = region_slots_[r];
    const Cell base = static_cast<Cell>(slot) << 12;
    const std::uint8_t* ends = region_sun_end_.data() + r * block_size * block_size;
    auto push_if_sunlit = [&](Cell c) {
        if (light(c, day_shift) == sun_light) push(c, sun_light);
    };
    // The end of a column's sunlight next to (x, z) towards dir: within the block, in a block
    // relit whole, 0 where nothing is loaded (nothing to light); -1 where the neighbour must
    // be looked at node by node.
    auto side_end = [&](int x, int z, int dir) -> int {
        const int nx = x + dir_offset[dir].x, nz = z + dir_offset[dir].z;
        if (nx >= 0 && nx < block_size && nz >= 0 && nz < block_size) return ends[nx + block_size * nz];
        const std::int32_t next = next_slot(slot, dir);
        if (next < 0) return 0;
        const std::int32_t other = slots_[next].region;
        if (other < 0) return -1;
        const int wx = (nx + block_size) % block_size, wz = (nz + block_size) % block_size;
        return region_sun_end_[static_cast<std::size_t>(other) * block_size * block_size + wx + block_size * wz];
    };
    static constexpr int sides[4] = {0, 1, 4, 5};
    // A block sunlit through every column, between blocks as open or not loaded, over one
    // sunlit through every column or not loaded, has no sunlit node that could light another.
    if (region_open_[r] & 1) {
        bool quiet = true;
        for (const int dir : sides) {
            const std::int32_t next = next_slot(slot, dir);
            quiet &= next < 0 || (slots_[next].region >= 0 && (region_open_[slots_[next].region] & 1));
        }
        const std::int32_t below = next_slot(slot, dir_down);
        quiet &= below < 0 || (slots_[below].region >= 0 && (region_open_[slots_[below].region] & 2));
        if (quiet) return;
    }
    for (int z = 0; z < block_size; ++z)
        for (int x = 0; x < block_size; ++x) {
            const int end = ends[x + block_size * z];
            if (end == no_sun) continue;
            int unlit_side_until = end;  // sunlit nodes below this y have an unlit side
            for (const int dir : sides) {
                const int other = side_end(x, z, dir);
                if (other >= 0) {
                    unlit_side_until = std::max(unlit_side_until, other);
                    continue;
                }
                for (int y = end; y < block_size; ++y) {
                    const Cell c = base | static_cast<Cell>(cell_index(x, y, z));
                    const Cell n = neighbour(c, dir);
                    if (n != no_cell && traits_->lets_light(content(n)) && light(n, day_shift) < sun_light - 1)
                        push_if_sunlit(c);
                }
            }
            for (int y = end; y < std::min(unlit_side_until, int{block_size}); ++y)
                push_if_sunlit(base | static_cast<Cell>(cell_index(x, y, z)));
            // The lowest sunlit node lights what is below it, unless the sun goes on there.
            const Cell lowest = base | static_cast<Cell>(cell_index(x, end, z));
            if (end > 0) {
                push_if_sunlit(lowest);
                continue;
            }
            const std::int32_t below = next_slot(slot, dir_down);
            if (below < 0) continue;
            const std::int32_t other = slots_[below].region;
            if (other >= 0 &&
                region_sun_end_[static_cast<std::size_t>(other) * block_size * block_size + x + block_size * z] !=
                    no_sun)
                continue;
            push_if_sunlit(lowest);
        }
}

// Light from c (at `level`) into its neighbour towards dir. The neighbour's light is looked at
// before its content: most neighbours met are already as bright.
template <int dir> void LightSolver::spread_to(Cell c, int level, int shift, LightTraits::View table) {
    const Cell n = neighbour(c, dir);
    if (n == no_cell) return;
    MapBlock& block = *slots_[n >> 12].block;
    const Cell i = n & 4095;
    std::uint8_t& p = block.param1[i];
    const int have = (p >> shift) & 15;
    int next = level - 1;
    if (dir == dir_down && level == sun_light) {
        const std::uint8_t traits = table.of(block.content[i]);
        if (!LightTraits::lets_light_in(traits)) return;
        if (LightTraits::passes_sun_in(traits)) next = sun_light;  // sunlight falls on unweakened
        if (next <= have) return;
    } else {
        if (next <= have || !LightTraits::lets_light_in(table.of(block.content[i]))) return;
    }
    p = static_cast<std::uint8_t>((p & ~(15 << shift)) | (next << shift));
    ++stats_.lit;
    buckets_[next].push_back(n);
}

// Brightest first, so every node is set once to its final level (stale entries are skipped).
void LightSolver::spread(int shift) {
    const LightTraits::View table = traits_->view();
    for (int level = sun_light; level > 1; --level) {
        auto& queue = buckets_[level];
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const Cell c = queue[k];
            const std::uint8_t traits = table.of(content(c));
            if (LightTraits::lets_light_in(traits) ? light(c, shift) != level : LightTraits::source_in(traits) != level)
                continue;
            spread_to<0>(c, level, shift, table);
            spread_to<1>(c, level, shift, table);
            spread_to<2>(c, level, shift, table);
            spread_to<3>(c, level, shift, table);
            spread_to<4>(c, level, shift, table);
            spread_to<5>(c, level, shift, table);
        }
        queue.clear();
    }
    buckets_[1].clear();
}

void LightSolver::relight_bank(int shift) {
    removal_.clear();
    reseeds_.clear();

    // Take away what the region's old light may have given the nodes around it.
    for (std::size_t r = 0; r < region_slots_.size(); ++r) {
        const std::int32_t slot = region_slots_[r];
        const std::uint8_t* old = region_old_.data() + r * block_volume;
        for (int dir = 0; dir < 6; ++dir) {
            const std::int32_t next = next_slot(slot, dir);
            if (next < 0 || slots_[next].region >= 0) continue;
            for (int v = 0; v < block_size; ++v)
                for (int u = 0; u < block_size; ++u) {
                    const int i = face_index(dir, u, v);
                    const Cell c = (static_cast<Cell>(slot) << 12) | static_cast<Cell>(i);
                    const bool sunlit =
                        shift == day_shift && traits_->lets_light(content(c)) && light(c, day_shift) == sun_light;
                    check_removal(neighbour(c, dir), (old[i] >> shift) & 15, dir == dir_down && !sunlit, shift);
                }
        }
    }
    for (const RegionNode& node : region_nodes_)
        if (node.cell != no_cell) seed_removal_at(node.cell, (node.old_light >> shift) & 15, shift);
    for (std::size_t k = 0; k < removal_.size(); ++k) {
        const auto [c, level] = removal_[k];
        for (int dir = 0; dir < 6; ++dir) check_removal(neighbour(c, dir), level, dir == dir_down, shift);
    }

    // Light again: from what stayed lit around the emptied nodes, the region's own sources
    // and sunlight, and the nodes around the region.
    for (const Cell c : reseeds_) seed_light_at(c, shift);
    for (const Cell c : region_sources_) seed_light_at(c, shift);
    if (shift == day_shift)
        for (std::size_t r = 0; r < region_slots_.size(); ++r) seed_region_sunlight(r);
    for (const RegionNode& node : region_nodes_)
        if (node.cell != no_cell) seed_light_at(node.cell, shift);
    spread(shift);
}

LightStats LightSolver::run() {
    if (!map_ || (region_slots_.empty() && region_nodes_.empty())) return stats_;
    assert(map_->removals() == removals_at_begin_);
    clear_region();
    fill_region_sunlight();
    relight_bank(day_shift);
    relight_bank(night_shift);
    stats_.blocks = slots_.size();
    assert(map_->removals() == removals_at_begin_);
    map_ = nullptr;
    release_large_scratch();
    return stats_;
}

// Scratch memory stays for the next job up to about what lighting two chunks needs.
void LightSolver::release_large_scratch() {
    constexpr std::size_t kept_bytes = std::size_t{8} << 20;
    auto trim = [&](auto& list) {
        using List = std::remove_reference_t<decltype(list)>;
        if (list.capacity() * sizeof(typename List::value_type) > kept_bytes) List().swap(list);
    };
    trim(region_old_);
    trim(region_sources_);
    trim(removal_);
    trim(reseeds_);
    for (auto& bucket : buckets_) trim(bucket);
    // Clearing a hash map costs its bucket count: after a large job, small ones start afresh.
    constexpr std::size_t kept_buckets = 64;
    if (slot_of_.bucket_count() > kept_buckets) decltype(slot_of_)().swap(slot_of_);
}

}  // namespace engine
