#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <iterator>
#include <limits>
#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/block_contents.hpp"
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

// Below this many chosen nodes a block is expected to give, finding the nodes near the rule's
// neighbours costs more than testing the chosen ones.
constexpr std::int64_t min_chosen_for_nearness = 256;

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

// How many of the block's nodes are in the set (its summary is fresh).
std::int64_t count_in(const ContentIdSet& set, const MapBlock& block) {
    assert(block.ids_version == block.content_version);
    std::int64_t count = 0;
    for (std::size_t k = 0; k < block.distinct_ids.size(); ++k)
        if (set.contains(block.distinct_ids[k])) count += block.id_counts[k];
    return count;
}

// Per row of the block, the nodes with a node of `set` among the 27 around them (themselves
// included): a bit per x. Unloaded space never counts; the world's edge is left to the exact test.
using RowMasks = std::array<std::uint16_t, rows_per_block>;
RowMasks nodes_near(const MapBlock& block, NeighborBlocks& around, const ContentIdSet& set) {
    constexpr int side = block_size + 2;             // -1..16 on each axis
    std::array<std::uint32_t, side * side> found{};  // by y and z; bit x + 1
    for (int z = -1; z <= block_size; ++z)
        for (int y = -1; y <= block_size; ++y) {
            std::uint32_t bits = 0;
            const bool inner = y >= 0 && y < block_size && z >= 0 && z < block_size;
            for (int x = -1; x <= block_size; ++x) {
                const MapBlock* b = inner && x >= 0 && x < block_size ? &block : around.block_for(x, y, z);
                if (b && set.contains(b->content[local_index({x, y, z})])) bits |= std::uint32_t{1} << (x + 1);
            }
            found[(y + 1) + side * (z + 1)] = bits | bits << 1 | bits >> 1;
        }
    RowMasks near{};
    for (int z = 0; z < block_size; ++z)
        for (int y = 0; y < block_size; ++y) {
            std::uint32_t bits = 0;
            for (int dz = 0; dz <= 2; ++dz)
                for (int dy = 0; dy <= 2; ++dy) bits |= found[(y + dy) + side * (z + dz)];
            near[y + block_size * z] = static_cast<std::uint16_t>(bits >> 1);
        }
    return near;
}

// Orders listed blocks and positions by position.
struct ByPos {
    bool operator()(const HoldingBlock& a, const HoldingBlock& b) const { return a.pos < b.pos; }
    bool operator()(const HoldingBlock& a, const BlockPos& b) const { return a.pos < b; }
    bool operator()(const BlockPos& a, const HoldingBlock& b) const { return a < b.pos; }
};

// Each of the rule's nodes is chosen with a chance of 1 in `chance`, independently: instead of
// a draw per node, the number of nodes passed over before the next chosen one is drawn.
class RuleRun {
public:
    RuleRun(Server& server, const CompiledRule& rule, const std::vector<HoldingBlock>& neighbor_blocks,
            const Action& action, int chance)
        : server_(server),
          map_(server.map()),
          registry_(server.registry()),
          rule_(rule),
          neighbor_blocks_(neighbor_blocks),
          action_(action),
          chance_(chance > 1 ? chance : 1),
          gap_(1.0 / chance_),
          skip_(next_gap()),
          removals_(map_.removals()),
          arrivals_(map_.arrivals()) {}

    // Acts on the rule's nodes in one listed block.
    void over(const HoldingBlock& listed) {
        assert(skip_ >= 0 && listed.count > 0);
        const BlockPos bp = listed.pos;
        if (skip_ >= listed.count && block_inside_world(bp)) {  // none chosen: the block is not read
            skip_ -= listed.count;
            return;
        }
        // Nodes that cannot qualify take no part in the draw: the others are still chosen
        // independently with the same chance.
        if (rule_.needs_neighbor && !neighbors_possible(bp)) return;
        MapBlock* block = listed.block;
        const RowSet rows = wanted_rows(*block);
        if (wanted_.empty()) return;
        const bool inside_world = block_inside_world(bp);
        NeighborBlocks around(map_, bp);
        // Where the neighbours are few beside the rule's nodes, only the nodes near them take
        // part in the draw, and the exact test runs for far fewer of them.
        const bool by_nearness = rule_.needs_neighbor && listed.count >= min_chosen_for_nearness * chance_ &&
                                 count_in(rule_.neighbors, *block) * 8 < listed.count;
        const RowMasks near = by_nearness ? nodes_near(*block, around, rule_.neighbors) : RowMasks{};
        const RowFilter filter(wanted_);
        // The row set and the filter know the block as it was; once an action changed it, every
        // row from there on is read node by node.
        std::uint64_t version = block->content_version;
        bool unchanged = true;
        const NodePos origin = block_origin(bp);
        for (int r = next_row(rows, 0); r < rows_per_block; r = unchanged ? next_row(rows, r + 1) : r + 1) {
            const int row = r * block_size;
            std::uint32_t mask =
                unchanged && filter.usable() ? filter.matches(block->content.data() + row) : row_matches(*block, row);
            assert(!unchanged || mask != 0);  // the summary's rows hold the ids it lists
            if (by_nearness && unchanged) mask &= near[r];
            if (inside_world) {
                const auto n = std::popcount(mask);
                if (skip_ >= n) {
                    skip_ -= n;
                    continue;
                }
            }
            while (mask) {
                const int j = std::countr_zero(mask);
                mask &= mask - 1;
                const int i = row + j;
                const NodePos local = offset_of_index(i);
                if (!inside_world && !in_world(origin + local)) continue;
                if (!drawn()) continue;
                if (rule_.needs_neighbor &&
                    !has_matching_neighbor(*block, local, around, rule_.neighbors, inside_world))
                    continue;
                block = act(*block, bp, i, around);
                if (!block) return;
                if (block->content_version != version) {
                    // The rest of the row is judged as it is now.
                    version = block->content_version;
                    unchanged = false;
                    mask = row_matches(*block, row) & (~std::uint32_t{0} << (j + 1)) & 0xFFFF;
                }
            }
        }
    }

private:
    // The rule's content ids in the block into wanted_, and the rows holding any of them.
    RowSet wanted_rows(MapBlock& block) {
        distinct_ids(block);
        wanted_.clear();
        RowSet rows{};
        for (std::size_t k = 0; k < block.distinct_ids.size(); ++k)
            if (rule_.nodes.contains(block.distinct_ids[k])) {
                wanted_.push_back(block.distinct_ids[k]);
                for (std::size_t w = 0; w < rows.size(); ++w) rows[w] |= block.id_rows[k][w];
            }
        return rows;
    }

    // Whether the next node that takes part in the draw is chosen.
    bool drawn() {
        assert(skip_ >= 0);
        if (skip_ > 0) {
            --skip_;
            return false;
        }
        skip_ = next_gap();
        return true;
    }

    // Runs the action on node `i` of the block at `bp`. The action may have changed, replaced,
    // loaded or unloaded any block: the block as it is afterwards, nothing once it is gone.
    MapBlock* act(MapBlock& block, BlockPos bp, int i, NeighborBlocks& around) {
        const platform::ContentId id = block.content[i];
        const platform::Position at = to_position(block_origin(bp) + offset_of_index(i));
        const platform::NodeRecord node{registry_.node_name(id), block.param1[i], block.param2[i]};
        const auto call = [&] { action_(at, node, 0, 0); };
        server_.guarded("periodic node action", std::cref(call));  // a reference: no allocation
        if (map_.removals() == removals_ && map_.arrivals() == arrivals_) return &block;
        removals_ = map_.removals();
        arrivals_ = map_.arrivals();
        MapBlock* now = map_.block(bp);
        if (now) around.invalidate();
        return now;
    }

    // Whether the block or one of the 26 around it holds a node of the neighbour list. Blocks
    // come in position order, so each of the nine rows of three blocks along x keeps a cursor
    // into the list that mostly moves forward a little; it finds its place again from anywhere
    // by a binary search.
    bool neighbors_possible(BlockPos c) {
        const auto& list = neighbor_blocks_;
        if (list.data() != cursors_list_ || list.size() != cursors_size_) {
            cursors_.fill(0);
            cursors_list_ = list.data();
            cursors_size_ = list.size();
        }
        for (int k = 0; k < 9; ++k) {
            const BlockPos first{c.x - 1, c.y + k % 3 - 1, c.z + k / 3 - 1};
            std::size_t& at = cursors_[k];
            at = std::min(at, list.size());
            if (at > 0 && first < list[at - 1].pos)  // the list's start after a change
                at = static_cast<std::size_t>(std::lower_bound(list.begin(), list.begin() + at, first, ByPos{}) -
                                              list.begin());
            // A few steps forward, else a search of the rest: a pass's share may begin anywhere.
            for (int steps = 0; at < list.size() && list[at].pos < first; ++steps) {
                if (steps == 8) {
                    at = static_cast<std::size_t>(std::lower_bound(list.begin() + at, list.end(), first, ByPos{}) -
                                                  list.begin());
                    break;
                }
                ++at;
            }
            if (at < list.size() && list[at].pos.z == first.z && list[at].pos.y == first.y && list[at].pos.x <= c.x + 1)
                return true;
        }
        return false;
    }

    std::int64_t next_gap() {
        const std::int64_t gap = gap_.p() < 1 ? gap_(server_.random()) : 0;
        assert(gap >= 0);
        return gap;
    }

    std::uint32_t row_matches(const MapBlock& block, int row) const {
        std::uint32_t mask = 0;
        for (int j = 0; j < block_size; ++j) mask |= std::uint32_t{rule_.nodes.contains(block.content[row + j])} << j;
        return mask;
    }

    Server& server_;
    Map& map_;
    Registry& registry_;
    const CompiledRule& rule_;
    const std::vector<HoldingBlock>& neighbor_blocks_;  // kept up to date during the run
    const Action& action_;
    std::int64_t chance_;
    std::geometric_distribution<std::int64_t> gap_;
    std::int64_t skip_;  // nodes taking part in the draw to pass over before the next chosen; never below 0
    std::uint64_t removals_, arrivals_;  // the map's, when block pointers were last taken
    std::vector<platform::ContentId> wanted_;
    std::array<std::size_t, 9> cursors_{};
    const HoldingBlock* cursors_list_ = nullptr;
    std::size_t cursors_size_ = 0;
};

// A block as the index sees it after a change; block nullptr: gone.
struct ChangedBlock {
    BlockPos pos;
    MapBlock* block;
};

// Whether the list holds each changed block that holds some of the set's nodes, as it is now
// and with their count, and none that holds none.
[[maybe_unused]] bool lists_changed_blocks(const std::vector<HoldingBlock>& list, const ContentIdSet& set,
                                           const std::vector<ChangedBlock>& now) {
    for (const ChangedBlock& n : now) {
        const std::int64_t count = n.block ? count_in(set, *n.block) : 0;
        const auto at = std::lower_bound(list.begin(), list.end(), n.pos, ByPos{});
        const bool listed = at != list.end() && at->pos == n.pos;
        if (listed != (count > 0) || (listed && (at->block != n.block || at->count != count))) return false;
    }
    return true;
}

// Keeps `list`, the loaded blocks holding any id of `set` in position order, up to date with
// the changed blocks (`changed`: their positions, sorted).
void update_list(std::vector<HoldingBlock>& list, const ContentIdSet& set, const std::vector<ChangedBlock>& now,
                 const std::vector<BlockPos>& changed, std::vector<HoldingBlock>& joining) {
    assert(std::is_sorted(changed.begin(), changed.end()));
    bool differs = false;
    joining.clear();
    for (const ChangedBlock& n : now) {
        const std::int64_t count = n.block ? count_in(set, *n.block) : 0;
        if (count > 0) joining.push_back({n.pos, n.block, count});
        const auto at = std::lower_bound(list.begin(), list.end(), n.pos, ByPos{});
        const bool listed = at != list.end() && at->pos == n.pos;
        if (count > 0 && listed) *at = joining.back();  // changed or replaced in place
        differs = differs || (count > 0) != listed;
    }
    if (differs) {
        std::vector<HoldingBlock> kept, merged;
        std::set_difference(list.begin(), list.end(), changed.begin(), changed.end(), std::back_inserter(kept),
                            ByPos{});
        std::set_union(kept.begin(), kept.end(), joining.begin(), joining.end(), std::back_inserter(merged), ByPos{});
        list.swap(merged);
        assert(std::adjacent_find(list.begin(), list.end(), [](const HoldingBlock& a, const HoldingBlock& b) {
                   return !(a.pos < b.pos);
               }) == list.end());
    }
    assert(lists_changed_blocks(list, set, now));
}

// Brings the lists of blocks holding each rule's nodes and neighbours up to date with the map.
void update_index(Map& map, PeriodicRuleState& state) {
    const std::size_t rule_count = state.rules.size();
    if (!state.indexed) {
        map.take_changed_blocks();
        state.holding.assign(rule_count, {});
        state.holding_neighbors.assign(rule_count, {});
        for (const Map::LoadedBlock& loaded : map.loaded_in_order()) {
            assert(summary_matches_nodes(*loaded.block));  // a summary kept from before the rules changed
            distinct_ids(*loaded.block);
            for (std::size_t r = 0; r < rule_count; ++r) {
                const CompiledRule& rule = state.rules[r];
                if (const auto count = count_in(rule.nodes, *loaded.block))
                    state.holding[r].push_back({loaded.pos, loaded.block, count});
                if (!rule.needs_neighbor) continue;
                if (const auto count = count_in(rule.neighbors, *loaded.block))
                    state.holding_neighbors[r].push_back({loaded.pos, loaded.block, count});
            }
        }
        state.indexed = true;
        return;
    }
    if (!map.has_changed_blocks()) return;
    std::vector<BlockPos> changed = map.take_changed_blocks();
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::vector<ChangedBlock> now;
    now.reserve(changed.size());
    for (const BlockPos& bp : changed) {
        MapBlock* block = map.block(bp);
        if (block) distinct_ids(*block);
        now.push_back({bp, block});
    }
    std::vector<HoldingBlock> joining;
    joining.reserve(now.size());
    for (std::size_t r = 0; r < rule_count; ++r) {
        const CompiledRule& rule = state.rules[r];
        update_list(state.holding[r], rule.nodes, now, changed, joining);
        if (rule.needs_neighbor) update_list(state.holding_neighbors[r], rule.neighbors, now, changed, joining);
    }
}

// Whether rule r's lists say what the map holds, as they must whenever the map's log has just
// been read: in position order, each entry a loaded block as it is now, its summary current
// and its count that of the rule's nodes (neighbours). That no holding block is missing is
// checked as each changed block is listed (update_list). A walk of the lists, for an assert
// as a pass begins.
[[maybe_unused]] bool lists_match_map(Map& map, const PeriodicRuleState& state, std::size_t r) {
    if (!state.indexed || map.has_changed_blocks()) return true;
    const auto matches = [&map](const std::vector<HoldingBlock>& list, const ContentIdSet& set) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const HoldingBlock& listed = list[k];
            if (k > 0 && !(list[k - 1].pos < listed.pos)) return false;
            if (map.block(listed.pos) != listed.block) return false;
            if (listed.block->ids_version != listed.block->content_version) return false;
            if (count_in(set, *listed.block) != listed.count) return false;
        }
        return true;
    };
    const CompiledRule& rule = state.rules[r];
    return matches(state.holding[r], rule.nodes) &&
           (!rule.needs_neighbor || matches(state.holding_neighbors[r], rule.neighbors));
}

// Passes over no more listed nodes than this are not spread: they run whole as they begin.
constexpr std::int64_t unspread_nodes = 4096;
constexpr std::int64_t whole_pass = std::numeric_limits<std::int64_t>::max();

// Walks the rule's pass on from its last block, in position order, until the listed nodes of
// the blocks visited reach `target`; at the list's end the pass is over.
void run_share(Server& server, PeriodicRuleState& state, std::size_t r, const Action& action, int chance,
               std::int64_t target) {
    RulePass& pass = state.passes[r];
    assert(pass.running && (pass.begun || pass.done == 0));
    const CompiledRule& rule = state.rules[r];
    Map& map = server.map();
    update_index(map, state);
    const auto after = [&](BlockPos bp) {
        const auto& list = state.holding[r];
        return static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), bp, ByPos{}) - list.begin());
    };
    RuleRun run(server, rule, state.holding_neighbors[r], action, chance);
    // By position rather than by list entry: actions may change the map, and with it the list.
    std::size_t k = pass.begun ? after(pass.last) : 0;
    while (k < state.holding[r].size() && pass.done < target) {
        const HoldingBlock& listed = state.holding[r][k];
        pass.last = listed.pos;
        pass.begun = true;
        pass.done += listed.count;
        run.over(listed);
        if (map.has_changed_blocks()) {
            update_index(map, state);
            k = after(pass.last);
        } else {
            ++k;
        }
    }
    if (k >= state.holding[r].size()) pass = RulePass{};
}

void begin_pass(Map& map, PeriodicRuleState& state, std::size_t r) {
    update_index(map, state);
    RulePass& pass = state.passes[r];
    pass = RulePass{};
    pass.running = true;
    for (const HoldingBlock& listed : state.holding[r]) pass.total += listed.count;
    assert(lists_match_map(map, state, r));
}

}  // namespace

void run_periodic_actions(Server& server, double dtime) {
    if (!(dtime > 0)) return;
    if (server.registry().periodic_actions().empty()) {
        server.map().take_changed_blocks();  // nobody reads the log: keep it short
        return;
    }
    auto& state = server.module_table<PeriodicRuleState>();
    state.refresh(server.registry());
    const std::size_t count = state.rules.size();
    for (std::size_t r = 0; r < count; ++r) {
        const CompiledRule& rule = state.rules[r];
        double& waited = state.waited[r];
        RulePass& pass = state.passes[r];
        waited += dtime;
        const bool due = waited + time_slack >= rule.interval;
        // A pass not running keeps nothing of the last one.
        assert(pass.running || (!pass.begun && pass.done == 0 && pass.total == 0 && pass.elapsed == 0));
        if (!due && !pass.running) continue;
        const Action& action = rule.action;
        const int chance = rule.chance;
        const double interval = rule.interval;
        if (rule.nodes.empty()) {
            pass = RulePass{};
            waited = std::fmod(waited + time_slack, interval);
            continue;
        }
        if (due) {
            waited = std::fmod(waited + time_slack, interval);
            if (waited < time_slack) waited = 0;
            // Each node is considered once per interval: what the last pass has left is
            // visited before the next begins.
            if (pass.running) run_share(server, state, r, action, chance, whole_pass);
            begin_pass(server.map(), state, r);
        }
        pass.elapsed += dtime;
        // The share of the pass its steps so far are due, by listed nodes.
        std::int64_t target = whole_pass;
        if (pass.total > unspread_nodes && pass.elapsed + time_slack < interval)
            target = static_cast<std::int64_t>(static_cast<double>(pass.total) * pass.elapsed / interval);
        run_share(server, state, r, action, chance, target);
    }
}

}  // namespace engine
