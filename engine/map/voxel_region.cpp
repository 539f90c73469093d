/*
 * Copies whole map blocks into a buffer's flat arrays, lights such a buffer and hands it back to
 * the map. load_region comes first: it sets the edges from which the layout is derived, sizes the
 * arrays and drops staged content and the light flag. Content staged after that is what
 * compute_region_light reads, so light is computed after staging and before commit_region. The
 * light functions change only param1 and light_changed; the map itself is written through
 * commit_region.
 */
#include "engine/map/voxel_region.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"
#include "engine/map/region_commit.hpp"

namespace engine {

namespace {

using platform::ContentId;

// The plain commit: content, and light where the buffer's light is to be written.
struct PlainRows {
    static constexpr bool merges_all_light = true;
    const ContentPair* pair() const { return nullptr; }
    bool sees_every_changed_row(bool) const { return false; }
    void changed_row(MapBlock&, int, int, std::uint32_t, std::uint32_t, const ContentId*, const std::uint8_t*) {}
    void block_row_done(MapBlock* const*, int) {}
};

// Light a content lets through and gives off, looked up once per content id.
struct LightTraits {
    // lets_light admits light spreading in from a neighbour, passes_sunlight keeps a sunlit column
    // going, and source is the cell's own level, 0 to 15.
    bool lets_light = false;
    bool passes_sunlight = false;
    std::uint8_t source = 0;
};

// Filled on first use, so the registry is asked once per distinct id rather than once per cell.
// The two lists are indexed by id and grow together; a reference from of() holds only until a
// later call grows them.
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
                // Content in "light" mode that does not pass sunlight ends the sunlit column but
                // can still be lit from the side.
                t.lets_light = def.passes_sunlight || def.param1_mode == "light";
                // The upper bound matters beyond brightness: the level indexes the 16 queues in
                // spread_light.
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
    // One queue per level, worked from bright to dim, so a cell has its final level when its queue
    // is reached. Cells at level 1 are not seeded, having nothing left to pass on.
    std::array<std::vector<std::uint32_t>, 16> queue;
    for (std::size_t i = 0; i < light.size(); ++i)
        if (light[i] > 1) queue[light[i]].push_back(static_cast<std::uint32_t>(i));
    const std::int64_t sx = l.sx, sxy = l.sx * l.sy;
    for (int level = 15; level > 1; --level) {
        auto& cells = queue[level];
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const std::int64_t i = cells[k];
            // A cell seeded at 5 and later raised to 14 sits in both queues; its old entry is
            // skipped here.
            if (light[i] != level) continue;
            const std::int64_t x = i % sx, y = (i / sx) % l.sy, z = i / sxy;
            // Steps off the buffer become -1. Without the x test, i + 1 at the end of a row would
            // be the first cell of the next row.
            const std::int64_t neighbours[6] = {x > 0 ? i - 1 : -1,   x + 1 < sx ? i + 1 : -1,
                                                y > 0 ? i - sx : -1,  y + 1 < l.sy ? i + sx : -1,
                                                z > 0 ? i - sxy : -1, z + 1 < l.sz ? i + sxy : -1};
            for (std::int64_t n : neighbours) {
                // Only the cell being entered must let light in, so a solid light source still
                // lights its surroundings. The level test keeps brighter cells and stops the
                // spread from running back.
                if (n < 0 || !lets[n] || light[n] >= level - 1) continue;
                light[n] = static_cast<std::uint8_t>(level - 1);
                queue[level - 1].push_back(static_cast<std::uint32_t>(n));
            }
        }
        cells.clear();
        cells.shrink_to_fit();
    }
}

}  // namespace

std::pair<platform::Position, platform::Position> load_region(Map& map, platform::VoxelBuffer& buffer,
                                                              const platform::Position& a,
                                                              const platform::Position& b) {
    const NodePos lo_node{clamp_to_world(std::min(a.x, b.x)), clamp_to_world(std::min(a.y, b.y)),
                          clamp_to_world(std::min(a.z, b.z))};
    const NodePos hi_node{clamp_to_world(std::max(a.x, b.x)), clamp_to_world(std::max(a.y, b.y)),
                          clamp_to_world(std::max(a.z, b.z))};
    const BlockPos lo = block_containing(lo_node), hi = block_containing(hi_node);

    // The buffer's lists keep their memory; every cell is written below, so lists already of
    // the right size are not cleared first.
    buffer.staged.reset();
    buffer.loaded = buffer.light_changed = false;
    const std::int64_t blocks = std::int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
    // Checked before anything is resized. The buffer is left empty and not loaded, and the corners
    // returned are the clamped ones, not widened to block borders.
    if (blocks * block_volume > max_region_cells) {
        buffer.content.raw().clear();
        buffer.param1.clear();
        buffer.param2.clear();
        buffer.min_edge = to_position(lo_node);
        buffer.max_edge = to_position(hi_node);
        return {buffer.min_edge, buffer.max_edge};
    }
    // A box from 3 to 20 on an axis touches blocks 0 and 1, so the buffer holds 0 to 31 there.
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
    // Blocks are looked up once per row of blocks, and the pointers serve all its 16 x 16 node
    // rows. Null marks a block that is not loaded.
    std::vector<const MapBlock*> row_blocks(static_cast<std::size_t>(blocks_x));
    for (int bz = lo.z; bz <= hi.z; ++bz)
        for (int by = lo.y; by <= hi.y; ++by) {
            for (int i = 0; i < blocks_x; ++i) row_blocks[i] = map.block({lo.x + i, by, bz});
            const std::int64_t base = l.block_offset({lo.x, by, bz});
            for (int z = 0; z < block_size; ++z)
                for (int y = 0; y < block_size; ++y) {
                    const int start = row_start(y, z);
                    // x runs fastest in the buffer, so the matching rows of neighbouring blocks
                    // lie end to end and the output pointers just move on by block_size.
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
                            std::fill_n(ids_out, block_size, content_ignore);
                            std::memset(p1_out, 0, block_size);
                            std::memset(p2_out, 0, block_size);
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
    // The writing is done by walk_commit_rows; these rows give it no content pair and empty hooks.
    PlainRows rows;
    walk_commit_rows(map, buffer, rows);
}

void set_region_light(platform::VoxelBuffer& buffer, int day, int night) {
    // Clamping keeps each level in its own four bits: day 20 and night 3 give 15 | 48 = 63.
    const auto value = static_cast<std::uint8_t>(std::clamp(day, 0, 15) | (std::clamp(night, 0, 15) << 4));
    std::fill(buffer.param1.begin(), buffer.param1.end(), value);
    // Light set on a buffer that was not loaded is not marked for writing.
    buffer.light_changed = buffer.loaded;
}

void compute_region_light(const Registry& registry, platform::VoxelBuffer& buffer) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return;
    // Staged content counts only when it covers every cell; otherwise the loaded content is lit.
    const auto& ids =
        (buffer.staged && buffer.staged->size() == buffer.content.size()) ? buffer.staged->raw() : buffer.content.raw();
    const std::size_t n = ids.size();
    LightTable table(registry);
    std::vector<std::uint8_t> lets(n), day(n), night(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LightTraits& t = table.of(ids[i]);
        lets[i] = t.lets_light;
        // Day and night both start from the nodes' own sources; only day gets sunlight on top.
        day[i] = night[i] = t.source;
    }
    // Open sky above the buffer: sunlight falls down each column until a node stops it.
    for (std::int64_t z = 0; z < l.sz; ++z)
        for (std::int64_t x = 0; x < l.sx; ++x)
            for (std::int64_t y = l.sy - 1; y >= 0; --y) {
                const std::int64_t i = x + y * l.sx + z * l.sx * l.sy;
                // The blocking cell keeps its own source level, as does everything below it until
                // light spreads in from the sides.
                if (!table.of(ids[i]).passes_sunlight) break;
                day[i] = 15;
            }
    spread_light(day, lets, l);
    spread_light(night, lets, l);
    for (std::size_t i = 0; i < n; ++i) buffer.param1[i] = static_cast<std::uint8_t>(day[i] | (night[i] << 4));
    buffer.light_changed = true;
}

}  // namespace engine
