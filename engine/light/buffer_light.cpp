// The light of a VoxelBuffer's content, by the same rules as the map's light, over the
// buffer's flat lists.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/light/light_state.hpp"
#include "engine/light/sky_light.hpp"
#include "engine/map/map.hpp"

namespace engine {

namespace {

using platform::ContentId;

// The buffer's box and strides (x fastest, then y, then z).
struct BufferBox {
    NodePos lo;
    std::int64_t sx = 0, sy = 0, sz = 0;
    std::int64_t volume() const { return sx * sy * sz; }
    std::int64_t index(std::int64_t x, std::int64_t y, std::int64_t z) const { return x + sx * (y + sy * z); }
};

class BufferLight {
public:
    BufferLight(Map& map, const LightTraits& traits, const BufferBox& box, const std::vector<ContentId>& ids)
        : map_(map),
          box_(box),
          ids_(ids),
          level_(ids.size()),
          lets_(ids.size()),
          source_(ids.size()),
          column_end_(static_cast<std::size_t>(box.sx * box.sz)),
          column_broken_(column_end_.size()) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // "ignore" is opaque in the traits table: no light enters space that is not loaded.
            lets_[i] = traits.lets_light(ids[i]);
            source_[i] = static_cast<std::uint8_t>(traits.source(ids[i]));
            if (source_[i] > 0) sources_.push_back(static_cast<std::uint32_t>(i));
        }
        traits_ = &traits;
    }

    // Computes one half of the light (day or night) into level().
    void compute(int shift) {
        std::fill(level_.begin(), level_.end(), 0);
        if (shift == 0) fill_sunlight();
        seed_sources();
        seed_from_world(shift);
        spread();
    }
    const std::vector<std::uint8_t>& level() const { return level_; }

private:
    void push(std::int64_t i, int level) { buckets_[level].push_back(static_cast<std::uint32_t>(i)); }

    // The world's block holding p; the last answer is kept, since faces are walked in runs.
    const MapBlock* world_block(const NodePos& p) {
        if (!in_world(p)) return nullptr;
        const BlockPos bp = block_containing(p);
        if (!(has_cached_ && bp == cached_pos_)) {
            cached_pos_ = bp;
            cached_ = map_.block(bp);
            has_cached_ = true;
        }
        return cached_;
    }

    // The light a loaded world node next to the buffer gives into it; 0 where not loaded.
    int world_light(const NodePos& p, int shift) {
        const MapBlock* block = world_block(p);
        if (!block) return 0;
        const int i = local_index(p);
        const ContentId id = block->content[i];
        return traits_->lets_light(id) ? (block->param1[i] >> shift) & 15 : traits_->source(id);
    }

    bool sun_above_buffer(std::int64_t x, std::int64_t z) {
        const NodePos above{box_.lo.x + static_cast<int>(x), box_.lo.y + static_cast<int>(box_.sy),
                            box_.lo.z + static_cast<int>(z)};
        const MapBlock* block = world_block(above);
        if (!block) return true;
        const int i = local_index(above);
        return traits_->lets_light(block->content[i]) && day_light_of(block->param1[i]) == sun_light;
    }

    // Down each column from above the buffer; space not loaded counts as open sky. A column
    // whose sunlight is one run from the top keeps where the run ends; a column with cells
    // not loaded inside it may have more runs and is marked broken.
    void fill_sunlight() {
        for (std::int64_t z = 0; z < box_.sz; ++z)
            for (std::int64_t x = 0; x < box_.sx; ++x) {
                bool sun = sun_above_buffer(x, z);
                std::int64_t end = sun ? 0 : box_.sy;
                bool broken = false;
                for (std::int64_t y = box_.sy - 1; y >= 0; --y) {
                    const std::int64_t i = box_.index(x, y, z);
                    if (ids_[i] == content_ignore) {
                        broken = true;
                        sun = true;
                        continue;
                    }
                    const bool was = sun;
                    sun = sun && traits_->passes_sun(ids_[i]);
                    if (sun) level_[i] = sun_light;
                    if (was && !sun && end == 0 && !broken) end = y + 1;
                }
                const auto column = static_cast<std::size_t>(x + box_.sx * z);
                column_end_[column] = static_cast<std::int32_t>(end);
                column_broken_[column] = broken;
            }
        seed_sunlight();
    }

    bool may_gain(std::int64_t n) const { return lets_[n] && level_[n] != sun_light; }

    void push_if_neighbour_gains(std::int64_t x, std::int64_t y, std::int64_t z) {
        const std::int64_t i = box_.index(x, y, z), sx = box_.sx, sxy = box_.sx * box_.sy;
        if (level_[i] != sun_light) return;
        if ((x + 1 < box_.sx && may_gain(i + 1)) || (x > 0 && may_gain(i - 1)) ||
            (y + 1 < box_.sy && may_gain(i + sx)) || (y > 0 && may_gain(i - sx)) ||
            (z + 1 < box_.sz && may_gain(i + sxy)) || (z > 0 && may_gain(i - sxy)))
            push(i, sun_light);
    }

    // Only sunlit nodes beside ones that may gain from them spread their light: for a whole
    // column, those above where a neighbouring column's sunlight ends, and its lowest one.
    void seed_sunlight() {
        for (std::int64_t z = 0; z < box_.sz; ++z)
            for (std::int64_t x = 0; x < box_.sx; ++x) {
                const auto column = static_cast<std::size_t>(x + box_.sx * z);
                if (column_broken_[column]) {
                    for (std::int64_t y = 0; y < box_.sy; ++y) push_if_neighbour_gains(x, y, z);
                    continue;
                }
                const std::int64_t end = column_end_[column];
                if (end >= box_.sy) continue;
                std::int64_t until = end + 1;  // the lowest one always
                const std::int64_t sides[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
                bool look_at_each = false;
                for (const auto& side : sides) {
                    if (side[0] < 0 || side[0] >= box_.sx || side[1] < 0 || side[1] >= box_.sz) continue;
                    const auto other = static_cast<std::size_t>(side[0] + box_.sx * side[1]);
                    if (column_broken_[other]) look_at_each = true;
                    else until = std::max<std::int64_t>(until, column_end_[other]);
                }
                if (look_at_each) until = box_.sy;
                for (std::int64_t y = end; y < std::min(until, box_.sy); ++y) {
                    const std::int64_t i = box_.index(x, y, z);
                    if (level_[i] == sun_light) push(i, sun_light);
                }
            }
    }

    void seed_sources() {
        for (const std::uint32_t i : sources_) {
            const int source = source_[i];
            if (lets_[i]) {
                if (level_[i] >= source) continue;
                level_[i] = static_cast<std::uint8_t>(source);
            }
            push(i, source);
        }
    }

    // Light of the world's nodes on each side of the buffer flows in across its faces.
    void seed_from_world(int shift) {
        const std::int64_t size[3] = {box_.sx, box_.sy, box_.sz};
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const std::int64_t fixed = side == 0 ? 0 : size[axis] - 1;
                const int outward = side == 0 ? -1 : 1;
                const int a = (axis + 1) % 3, b = (axis + 2) % 3;
                for (std::int64_t v = 0; v < size[b]; ++v)
                    for (std::int64_t u = 0; u < size[a]; ++u) {
                        std::int64_t at[3];
                        at[axis] = fixed;
                        at[a] = u;
                        at[b] = v;
                        const std::int64_t i = box_.index(at[0], at[1], at[2]);
                        if (!lets_[i]) continue;
                        int world[3] = {box_.lo.x + static_cast<int>(at[0]), box_.lo.y + static_cast<int>(at[1]),
                                        box_.lo.z + static_cast<int>(at[2])};
                        world[axis] += outward;
                        const int given = world_light({world[0], world[1], world[2]}, shift) - 1;
                        if (given <= level_[i]) continue;
                        level_[i] = static_cast<std::uint8_t>(given);
                        push(i, given);
                    }
            }
    }

    // Brightest first, so every node is set once to its final level (stale entries skipped).
    void spread() {
        const std::int64_t sx = box_.sx, sxy = box_.sx * box_.sy;
        for (int level = sun_light; level > 1; --level) {
            auto& queue = buckets_[level];
            const auto next_level = static_cast<std::uint8_t>(level - 1);
            for (std::size_t k = 0; k < queue.size(); ++k) {
                const std::int64_t i = queue[k];
                if (lets_[i] ? level_[i] != level : source_[i] != level) continue;
                const std::int64_t x = i % sx, y = (i / sx) % box_.sy, z = i / sxy;
                const std::int64_t next[6] = {x + 1 < sx ? i + 1 : -1,        x > 0 ? i - 1 : -1,
                                              y + 1 < box_.sy ? i + sx : -1,  y > 0 ? i - sx : -1,
                                              z + 1 < box_.sz ? i + sxy : -1, z > 0 ? i - sxy : -1};
                for (const std::int64_t n : next) {
                    if (n < 0 || !lets_[n] || level_[n] >= next_level) continue;
                    level_[n] = next_level;
                    push(n, next_level);
                }
            }
            queue.clear();
        }
        buckets_[1].clear();
    }

    Map& map_;
    const LightTraits* traits_ = nullptr;
    BufferBox box_;
    const std::vector<ContentId>& ids_;
    std::vector<std::uint8_t> level_, lets_, source_;
    std::vector<std::uint32_t> sources_;
    std::vector<std::int32_t> column_end_;  // per column (x + sx z): the lowest sunlit y
    std::vector<std::uint8_t> column_broken_;
    std::array<std::vector<std::uint32_t>, 16> buckets_;
    BlockPos cached_pos_{};
    const MapBlock* cached_ = nullptr;
    bool has_cached_ = false;
};

}  // namespace

void compute_buffer_light(Server& server, platform::VoxelBuffer& buffer) {
    if (!buffer.loaded) return;
    const NodePos lo = to_node_pos(buffer.min_edge), hi = to_node_pos(buffer.max_edge);
    const BufferBox box{lo, std::int64_t{hi.x} - lo.x + 1, std::int64_t{hi.y} - lo.y + 1,
                        std::int64_t{hi.z} - lo.z + 1};
    const auto n = static_cast<std::size_t>(box.volume());
    if (box.sx <= 0 || box.sy <= 0 || box.sz <= 0 || static_cast<std::size_t>(buffer.content.size()) != n ||
        buffer.param1.size() != n)
        return;
    const auto& ids = buffer.staged && static_cast<std::size_t>(buffer.staged->size()) == n ? buffer.staged->raw()
                                                                                            : buffer.content.raw();

    settle_light(server);
    LightState& state = light_state(server);
    BufferLight light(server.map(), state.traits, box, ids);
    light.compute(0);
    std::vector<std::uint8_t> day = light.level();
    light.compute(4);
    const std::vector<std::uint8_t>& night = light.level();
    for (std::size_t i = 0; i < n; ++i)
        if (state.traits.lets_light(ids[i])) buffer.param1[i] = pack_light(day[i], night[i]);
    buffer.light_changed = true;
}

}  // namespace engine
