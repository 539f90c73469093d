#include "engine/light/light.hpp"

#include <array>
#include <cassert>
#include <cstring>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light_state.hpp"
#include "engine/light/sky_light.hpp"
#include "engine/map/map.hpp"
#include "engine/map/region_commit.hpp"
#include "engine/map/voxel_region.hpp"

namespace engine {

namespace {

// A block with at least this many changed nodes is relit whole rather than node by node.
constexpr int whole_block_changes = block_volume / 8;

std::uint8_t old_light_of(const LightTraits& traits, platform::ContentId id, std::uint8_t param1) {
    if (traits.lets_light(id)) return param1;
    const int source = traits.source(id);
    return pack_light(source, source);
}

void run_job(LightState& state) { state.last = state.solver.run(); }

// Every loaded block the buffer covers waits for light without having any.
bool covers_only_unlit(const LightState& state, Map& map, const platform::VoxelBuffer& buffer) {
    if (state.pending_set.empty() || !buffer.loaded) return false;
    const RegionLayout l = RegionLayout::of(buffer);
    for (int z = l.lo.z; z <= l.hi.z; ++z)
        for (int y = l.lo.y; y <= l.hi.y; ++y)
            for (int x = l.lo.x; x <= l.hi.x; ++x) {
                const BlockPos bp{x, y, z};
                const MapBlock* block = map.block(bp);
                if (!block) continue;
                const auto it = state.pending_set.find(bp);
                if (it == state.pending_set.end() || !it->second) return false;
                assert(has_no_light(*block));
            }
    return true;
}

}  // namespace

LightState& light_state(Server& server) {
    LightState& state = server.module_table<LightState>();
    const Registry& registry = server.registry();
    if (state.traits.stale(registry.revision(), registry.content_count())) state.traits.refresh(registry);
    return state;
}

void light_block_arrived(Server& server, const MapBlock& block) {
    LightState& state = server.module_table<LightState>();
    const auto [it, fresh] = state.pending_set.try_emplace(block.pos, false);
    if (fresh) state.pending.push_back(block.pos);
    it->second = has_no_light(block);
    assert(state.pending.size() == state.pending_set.size());
}

void settle_light(Server& server) {
    LightState& state = light_state(server);
    assert(state.pending.size() == state.pending_set.size());
    if (state.pending.empty()) return;
    const std::vector<BlockPos> blocks = std::move(state.pending);
    state.pending.clear();
    state.pending_set.clear();
    state.solver.begin(server.map(), state.traits);
    for (const BlockPos& bp : blocks) state.solver.add_block(bp, nullptr);
    run_job(state);
}

void relight_blocks(Server& server, const std::vector<BlockPos>& blocks) {
    LightState& state = server.module_table<LightState>();
    for (const BlockPos& bp : blocks)
        if (state.pending_set.try_emplace(bp, false).second) state.pending.push_back(bp);
    settle_light(server);
}

void light_node_written(Server& server, const NodePos& p, platform::ContentId old_content, std::uint8_t old_param1) {
    if (MapBlock* block = server.map().block_at(p))
        light_node_written(server, *block, local_index(p), p, old_content, old_param1);
}

void light_node_written(Server& server, MapBlock& block, int index, const NodePos& p, platform::ContentId old_content,
                        std::uint8_t old_param1) {
    LightState& state = light_state(server);
    const platform::ContentId now = block.content[index];
    if (state.traits.same_light(now, old_content)) {
        if (state.traits.lets_light(now)) block.param1[index] = old_param1;
        return;
    }
    const auto it = state.pending_set.find(block.pos);
    if (it != state.pending_set.end() && it->second) return;  // lit whole when light settles
    const bool waiting = it != state.pending_set.end();
    settle_light(server);
    if (waiting) return;  // its block has just been lit whole
    state.solver.begin(server.map(), state.traits);
    state.solver.add_node(p, old_light_of(state.traits, old_content, old_param1));
    run_job(state);
}

std::optional<int> node_light(Server& server, const NodePos& p, std::optional<double> time_of_day) {
    if (!in_world(p) || !server.map().block_at(p)) return std::nullopt;
    LightState& state = light_state(server);
    settle_light(server);
    const MapBlock* block = server.map().block_at(p);
    const int i = local_index(p);
    const platform::ContentId id = block->content[i];
    if (!state.traits.lets_light(id)) return state.traits.source(id);
    return visible_light(block->param1[i], sky_light(time_of_day.value_or(server.world_state().time_of_day)));
}

namespace {

// A buffer commit that keeps the world's light in order as it writes each row: a changed node
// whose new content does the same to light as the old keeps its light; the others are handed
// to the solver with the light they gave before (node by node, or their block whole when many
// of its nodes changed). The buffer's light is written only where the solver may use it: on
// changed nodes that are relit or do not let light in.
class LitRows {
public:
    LitRows(const LightTraits& traits, LightSolver& solver, std::vector<std::vector<LitChange>>& changes)
        : traits_(traits), solver_(solver), changes_(changes) {}

    static constexpr bool merges_all_light = false;

    // The change the block merge picks out (the last one met), with what it means for light:
    // its nodes are relit from their old content, or take the buffer's light.
    const ContentPair* pair() {
        pair_ = {last_old_, last_new_, last_relit_};
        pair_relit_ = last_relit_;
        pair_takes_light_ = last_takes_light_;
        return &pair_;
    }
    // Rows holding only the pair's change need nothing when it neither relights nor takes light.
    bool sees_every_changed_row(bool light) const { return pair_relit_ || (pair_takes_light_ && light); }

    void changed_row(MapBlock& b, int x_index, int start, std::uint32_t changed, std::uint32_t other,
                     const platform::ContentId* old, const std::uint8_t* light) {
        const platform::ContentId* content = b.content.data() + start;
        std::uint32_t relit = pair_relit_ ? changed & ~other : 0;
        std::uint32_t takes_light = pair_takes_light_ ? changed & ~other : 0;
        for (std::uint32_t rest = other; rest; rest &= rest - 1) {
            const int i = __builtin_ctz(rest);
            if (old[i] != last_old_ || content[i] != last_new_) learn_pair(old[i], content[i]);
            relit |= std::uint32_t{last_relit_} << i;
            takes_light |= std::uint32_t{last_takes_light_} << i;
        }

        std::uint8_t* param1 = b.param1.data() + start;
        if (relit) {
            std::vector<LitChange>& list = changes_[x_index];
            for (std::uint32_t bits = relit; bits; bits &= bits - 1) {
                const int i = __builtin_ctz(bits);
                list.push_back({static_cast<std::uint16_t>(start + i), old_light_of(traits_, old[i], param1[i])});
            }
        }
        if (light)
            for (std::uint32_t bits = takes_light; bits; bits &= bits - 1) {
                const int i = __builtin_ctz(bits);
                param1[i] = light[i];
            }
    }

    void block_row_done(MapBlock* const* blocks, int count) {
        for (int x = 0; x < count; ++x) {
            std::vector<LitChange>& list = changes_[x];
            if (list.empty()) continue;
            const MapBlock& block = *blocks[x];
            if (list.size() >= static_cast<std::size_t>(whole_block_changes)) {
                // Unchanged nodes, and changed ones that keep their light, gave what they give now.
                for (int i = 0; i < block_volume; ++i)
                    old_light_[i] = old_light_of(traits_, block.content[i], block.param1[i]);
                for (const LitChange& c : list) old_light_[c.index] = c.old_light;
                solver_.add_block(block.pos, old_light_.data());
            } else {
                const NodePos origin = block_origin(block.pos);
                for (const LitChange& c : list) solver_.add_node(origin + offset_of_index(c.index), c.old_light);
            }
            list.clear();
        }
    }

private:
    void learn_pair(platform::ContentId was, platform::ContentId now) {
        last_old_ = was;
        last_new_ = now;
        last_relit_ = !traits_.same_light(now, was);
        last_takes_light_ = last_relit_ || !traits_.lets_light(now);
    }

    const LightTraits& traits_;
    LightSolver& solver_;
    std::vector<std::vector<LitChange>>& changes_;
    std::array<std::uint8_t, block_volume> old_light_;
    // The last change of content met and what it means for light (air to air: nothing).
    platform::ContentId last_old_ = content_air, last_new_ = content_air;
    bool last_relit_ = false, last_takes_light_ = false;
    ContentPair pair_;
    bool pair_relit_ = false, pair_takes_light_ = false;
};

}  // namespace

void commit_region_lit(Server& server, platform::VoxelBuffer& buffer) {
    LightState& state = light_state(server);
    Map& map = server.map();
    if (covers_only_unlit(state, map, buffer)) {
        commit_region(map, buffer);
        return;
    }
    settle_light(server);
    state.solver.begin(map, state.traits);
    state.commit_changes.resize(max_row_blocks);
    LitRows rows(state.traits, state.solver, state.commit_changes);
    walk_commit_rows(map, buffer, rows);
    run_job(state);
}

LightStats last_light_stats(Server& server) { return light_state(server).last; }

}  // namespace engine
