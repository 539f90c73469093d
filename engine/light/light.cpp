#include "engine/light/light.hpp"

#include <array>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light_state.hpp"
#include "engine/light/sky_light.hpp"
#include "engine/map/map.hpp"
#include "engine/map/voxel_region.hpp"

namespace engine {

namespace {

// A block with at least this many changed nodes is relit whole rather than node by node.
constexpr int whole_block_changes = block_volume / 8;
// Snapshots kept for the next commit: those of two chunks; a larger commit frees its extra.
constexpr std::size_t kept_snapshots = 250;

std::uint8_t old_light_of(const LightTraits& traits, platform::ContentId id, std::uint8_t param1) {
    if (traits.lets_light(id)) return param1;
    const int source = traits.source(id);
    return pack_light(source, source);
}

void run_job(LightState& state) { state.last = state.solver.run(); }

} // namespace

LightState& light_state(Server& server) {
    LightState& state = server.module_table<LightState>();
    state.traits.refresh(server.registry());
    return state;
}

void light_block_arrived(Server& server, BlockPos bp) {
    LightState& state = server.module_table<LightState>();
    if (state.pending_set.insert(bp).second) state.pending.push_back(bp);
}

void settle_light(Server& server) {
    LightState& state = light_state(server);
    if (state.pending.empty()) return;
    const std::vector<BlockPos> blocks = std::move(state.pending);
    state.pending.clear();
    state.pending_set.clear();
    state.solver.begin(server.map(), state.traits);
    for (const BlockPos& bp : blocks) state.solver.add_block(bp, nullptr);
    run_job(state);
}

void relight_blocks(Server& server, const std::vector<BlockPos>& blocks) {
    for (const BlockPos& bp : blocks) light_block_arrived(server, bp);
    settle_light(server);
}

void light_node_written(Server& server, const NodePos& p, platform::ContentId old_content, std::uint8_t old_param1) {
    LightState& state = light_state(server);
    MapBlock* block = server.map().block_at(p);
    if (!block) return;
    const int i = local_index(p);
    const platform::ContentId now = block->content[i];
    if (state.traits.same_light(now, old_content)) {
        if (state.traits.lets_light(now)) block->param1[i] = old_param1;
        return;
    }
    const bool waiting = state.pending_set.count(block_containing(p)) != 0;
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

void commit_region_lit(Server& server, platform::VoxelBuffer& buffer) {
    settle_light(server);
    LightState& state = light_state(server);
    Map& map = server.map();

    std::vector<BlockLightSnapshot>& before = state.snapshots;
    std::size_t taken = 0;
    if (buffer.loaded) {
        const BlockPos lo = block_containing(to_node_pos(buffer.min_edge));
        const BlockPos hi = block_containing(to_node_pos(buffer.max_edge));
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) {
                    const MapBlock* block = map.block({x, y, z});
                    if (!block) continue;
                    if (taken == before.size()) before.emplace_back();
                    BlockLightSnapshot& snapshot = before[taken++];
                    snapshot.pos = block->pos;
                    snapshot.content = block->content;
                    snapshot.param1 = block->param1;
                }
    }
    commit_region(map, buffer);

    state.solver.begin(map, state.traits);
    std::array<std::uint8_t, block_volume> old_light;
    for (std::size_t k = 0; k < taken; ++k) {
        const BlockLightSnapshot& was = before[k];
        MapBlock* block = map.block(was.pos);
        if (!block) continue;
        // Nodes whose light cannot have changed get their light back; the others are relit.
        int changed = 0;
        for (int i = 0; i < block_volume; ++i) {
            const platform::ContentId now = block->content[i];
            if (now == was.content[i]) {
                block->param1[i] = was.param1[i];
            } else if (state.traits.same_light(now, was.content[i])) {
                if (state.traits.lets_light(now)) block->param1[i] = was.param1[i];
            } else {
                ++changed;
            }
        }
        if (changed == 0) continue;
        for (int i = 0; i < block_volume; ++i) old_light[i] = old_light_of(state.traits, was.content[i], was.param1[i]);
        if (changed >= whole_block_changes) {
            state.solver.add_block(was.pos, old_light.data());
            continue;
        }
        const NodePos origin = block_origin(was.pos);
        for (int i = 0; i < block_volume; ++i)
            if (!state.traits.same_light(block->content[i], was.content[i]))
                state.solver.add_node(origin + offset_of_index(i), old_light[i]);
    }
    run_job(state);
    if (before.size() > kept_snapshots) {
        before.resize(kept_snapshots);
        before.shrink_to_fit();
    }
}

LightStats last_light_stats(Server& server) { return light_state(server).last; }

} // namespace engine
