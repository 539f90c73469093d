#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/world/neighbor_blocks.hpp"
#include "engine/world/periodic_rules.hpp"
#include "engine/world/row_filter.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

using Action = decltype(platform::PeriodicNodeAction::action);

// Steps of float time that add up to the interval count as reaching it.
constexpr double time_slack = 1e-9;

bool block_inside_world(BlockPos bp) {
    const NodePos lo = block_origin(bp);
    return in_world(lo) && in_world(lo + NodePos{block_size - 1, block_size - 1, block_size - 1});
}

// Whether any of the 26 nodes around the local position matches; unloaded space never does.
bool has_matching_neighbor(const MapBlock& block, NodePos local, NeighborBlocks& around, const ContentIdSet& set,
                           bool inside_world) {
    const bool interior = local.x > 0 && local.x < block_size - 1 && local.y > 0 && local.y < block_size - 1 &&
                          local.z > 0 && local.z < block_size - 1;
    if (interior) {
        const int centre = local_index(local);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx | dy | dz) == 0) continue;
                    if (set.contains(block.content[centre + dx + dy * block_size + dz * block_size * block_size]))
                        return true;
                }
        return false;
    }
    const NodePos origin = block_origin(block.pos);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx | dy | dz) == 0) continue;
                const NodePos n{local.x + dx, local.y + dy, local.z + dz};
                const MapBlock* b = around.block_for(n.x, n.y, n.z);
                if (!b) continue;
                if (!inside_world && !in_world(origin + n)) continue;
                if (set.contains(b->content[local_index(n)])) return true;
            }
    return false;
}

class RuleRun {
public:
    RuleRun(Server& server, const CompiledRule& rule, const Action& action, int chance)
        : server_(server), map_(server.map()), registry_(server.registry()), rule_(rule), action_(action),
          chance_(chance), draw_(1, chance > 1 ? chance : 1) {}

    // Acts on the rule's nodes in one block; `present` are the content ids the block holds.
    void over(BlockPos bp, std::span<const platform::ContentId> present) {
        MapBlock* block = map_.block(bp);
        if (!block) return;  // unloaded by an earlier action
        std::vector<platform::ContentId> wanted;
        for (platform::ContentId id : present)
            if (rule_.nodes.contains(id)) wanted.push_back(id);
        const RowFilter filter(wanted);
        // The filter knows the block as it was; once an action changed it, every row is read.
        const std::uint64_t version = block->content_version;
        bool filtering = true;
        const bool inside_world = block_inside_world(bp);
        const NodePos origin = block_origin(bp);
        NeighborBlocks around(map_, bp);
        for (int row = 0; row < block_volume; row += block_size) {
            if (filtering && !filter.may_hold(block->content.data() + row)) continue;
            for (int i = row; i < row + block_size; ++i) {
                const platform::ContentId id = block->content[i];
                if (!rule_.nodes.contains(id)) continue;
                const NodePos local = offset_of_index(i);
                if (!inside_world && !in_world(origin + local)) continue;
                if (rule_.needs_neighbor &&
                    !has_matching_neighbor(*block, local, around, rule_.neighbors, inside_world))
                    continue;
                if (chance_ > 1 && draw_(server_.random()) != 1) continue;
                const platform::Position at = to_position(origin + local);
                const platform::NodeRecord node{registry_.content_name(id), block->param1[i], block->param2[i]};
                const auto call = [&] { action_(at, node, 0, 0); };
                server_.guarded("periodic node action", std::cref(call));  // a reference: no allocation
                // The action may have changed, replaced or unloaded any block.
                block = map_.block(bp);
                if (!block) return;
                around.invalidate();
                if (block->content_version != version) filtering = false;
            }
        }
    }

private:
    Server& server_;
    Map& map_;
    Registry& registry_;
    const CompiledRule& rule_;
    const Action& action_;
    int chance_;
    std::uniform_int_distribution<int> draw_;
};

void run_rule(Server& server, PeriodicRuleState& state, const CompiledRule& rule, const Action& action, int chance) {
    if (rule.nodes.empty()) return;
    RuleRun run(server, rule, action, chance);
    for (BlockPos bp : server.map().loaded_blocks()) {
        const MapBlock* block = server.map().block(bp);
        if (!block) continue;
        const auto& present = state.summaries.ids_in(*block);
        if (rule.nodes.contains_any(present)) run.over(bp, present);
    }
    state.summaries.forget_unvisited();
}

} // namespace

void run_periodic_actions(Server& server, double dtime) {
    if (!(dtime > 0) || server.registry().periodic_actions().empty()) return;
    auto& state = server.module_table<PeriodicRuleState>();
    state.refresh(server.registry());
    const std::size_t count = state.rules.size();
    for (std::size_t r = 0; r < count; ++r) {
        // Looked up afresh each time: an action may add rules, which moves the registry's list.
        const platform::PeriodicNodeAction& def = server.registry().periodic_actions()[r];
        double& waited = state.waited[r];
        waited += dtime;
        if (waited + time_slack < def.interval) continue;
        waited = std::fmod(waited + time_slack, def.interval);
        if (waited < time_slack) waited = 0;
        const Action action = def.action;
        run_rule(server, state, state.rules[r], action, def.chance);
    }
}

} // namespace engine
