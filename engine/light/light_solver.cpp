#include "engine/light/light_solver.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

} // namespace

void LightSolver::begin(Map& map, const LightTraits& traits) {
    map_ = &map;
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
} // namespace

bool LightSolver::sun_from_above(Cell c) {
    const Cell above = neighbour(c, dir_up);
    if (above == no_cell) return true;  // open sky over space that is not loaded
    return traits_->lets_light(content(above)) && light(above, day_shift) == sun_light;
}

void LightSolver::add_block(BlockPos bp, const std::uint8_t* old_light) {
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
            for (int i = 0; i < block_volume; ++i) {
                const std::uint8_t traits = table.of(block.content[i]);
                const int source = LightTraits::source_in(traits);
                if (source == 0) continue;
                region_sources_.push_back(base | static_cast<Cell>(i));
                if (!LightTraits::lets_light_in(traits)) old[i] = pack_light(source, source);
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
    std::vector<std::size_t> top_down(region_slots_.size());
    for (std::size_t r = 0; r < top_down.size(); ++r) top_down[r] = r;
    std::sort(top_down.begin(), top_down.end(), [&](std::size_t a, std::size_t b) {
        return slots_[region_slots_[a]].pos.y > slots_[region_slots_[b]].pos.y;
    });
    const LightTraits::View table = traits_->view();
    for (const std::size_t r : top_down) {
        const Cell base = static_cast<Cell>(region_slots_[r]) << 12;
        MapBlock& block = *slots_[region_slots_[r]].block;
        std::uint8_t* ends = region_sun_end_.data() + r * block_size * block_size;
        for (int z = 0; z < block_size; ++z)
            for (int x = 0; x < block_size; ++x) {
                if (!sun_from_above(base | static_cast<Cell>(cell_index(x, block_size - 1, z)))) continue;
                int y = block_size - 1;
                for (; y >= 0; --y) {
                    const int i = cell_index(x, y, z);
                    if (!LightTraits::passes_sun_in(table.of(block.content[i]))) break;
                    block.param1[i] = static_cast<std::uint8_t>((block.param1[i] & 0xf0) | sun_light);
                }
                ends[x + block_size * z] = static_cast<std::uint8_t>(y + 1);
            }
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
    for (int dir = 0; dir < 6; ++dir)
        check_removal(neighbour(c, dir), old_level, dir == dir_down && !sunlit, shift);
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
            if (other >= 0 && region_sun_end_[static_cast<std::size_t>(other) * block_size * block_size + x +
                                              block_size * z] != no_sun)
                continue;
            push_if_sunlit(lowest);
        }
}

// Brightest first, so every node is set once to its final level (stale entries are skipped).
void LightSolver::spread(int shift) {
    for (int level = sun_light; level > 1; --level) {
        auto& queue = buckets_[level];
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const Cell c = queue[k];
            const platform::ContentId id = content(c);
            if (traits_->lets_light(id) ? light(c, shift) != level : traits_->source(id) != level) continue;
            for (int dir = 0; dir < 6; ++dir) {
                const Cell n = neighbour(c, dir);
                if (n == no_cell) continue;
                const platform::ContentId nid = content(n);
                if (!traits_->lets_light(nid)) continue;
                const bool sun_below = level == sun_light && dir == dir_down && traits_->passes_sun(nid);
                const int next = sun_below ? sun_light : level - 1;
                if (next <= light(n, shift)) continue;
                set_light(n, shift, next);
                ++stats_.lit;
                buckets_[next].push_back(n);
            }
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
                    const bool sunlit = shift == day_shift && traits_->lets_light(content(c)) &&
                                        light(c, day_shift) == sun_light;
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
    clear_region();
    fill_region_sunlight();
    relight_bank(day_shift);
    relight_bank(night_shift);
    stats_.blocks = slots_.size();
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

} // namespace engine
