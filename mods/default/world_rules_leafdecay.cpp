// Leaves decay when no trunk is within their "leafdecay" radius. Each search for support
// spends one unit of a per-step budget; the support found is cached by leaf position, so a
// leaf whose cached trunk still stands is settled with two node reads and no search.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/default/world_rules.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

constexpr double searches_per_second = 5000;
constexpr double max_metered_step = 3600;  // keeps the budget within an int for any step length
const std::string tree_group = "tree";

// Support: a trunk, or a position that is not loaded.
bool is_support(const Position& pos) {
    const auto ids = platform::read_node_ids(pos);
    if (!ids || ids->content == platform::node_content_id(platform::NodeName::ignore())) return true;
    return platform::node_def_of_content(ids->content).groups.get(tree_group) != 0;
}

// Whether the cached support of the leaf still stands; an entry that no longer holds is dropped.
bool cached_support_holds(DefaultTable& table, std::int64_t hash) {
    const Position* trunk = table.leafdecay_trunk_cache.find(hash);
    if (!trunk) return false;
    if (is_support(*trunk)) return true;
    table.leafdecay_trunk_cache.erase(hash);
    return false;
}

// Drops what the leaf yields inside its own cube (never the leaf itself, unless its type
// drops everything), then removes it and lets the nodes around react.
void decay(const Position& p0, const std::string& name, const platform::NodeDef& def) {
    const bool drops_all = def.groups.get("leafdecay_drop") != 0;
    for (const std::string& item : platform::node_drops(name)) {
        if (!drops_all && item == name) continue;
        const double rx = platform::random_fraction();
        const double ry = platform::random_fraction();
        const double rz = platform::random_fraction();
        platform::spawn_dropped_item({p0.x - 0.5 + rx, p0.y - 0.5 + ry, p0.z - 0.5 + rz}, item);
    }
    platform::clear_node(p0);
    platform::update_nodes_around(p0);
}

void leaf_decay(const Position& p0, const platform::NodeRecord& node, const std::vector<std::string>& support_names) {
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    const int radius = def ? def->groups.get("leafdecay") : 0;
    if (radius == 0) return;
    if (node.param2 != 0) return;  // placed by a player: never decays

    auto& table = default_();
    const std::int64_t hash = platform::position_hash(p0);
    if (table.leafdecay_enable_cache && cached_support_holds(table, hash)) return;
    if (table.leafdecay_trunk_find_allow_accumulator <= 0) return;
    --table.leafdecay_trunk_find_allow_accumulator;

    if (const auto found = platform::find_nearby_node(p0, radius, support_names)) {
        if (table.leafdecay_enable_cache) table.leafdecay_trunk_cache[hash] = *found;
        return;
    }
    decay(p0, node.name, *def);
}

}  // namespace

void register_leaf_decay_rules() {
    platform::PeriodicNodeAction rule;
    rule.node_names = {"group:leafdecay"};
    rule.neighbors = {"air", "group:liquid"};
    rule.interval = 2;
    rule.chance = 5;
    rule.action = [support = std::vector<std::string>{"ignore", "group:tree"}](const Position& pos,
                                                                               const platform::NodeRecord& node, int,
                                                                               int) { leaf_decay(pos, node, support); };
    platform::add_periodic_node_action(std::move(rule));

    // The budget is replaced each step, never carried over.
    platform::on_server_step([](double dtime) {
        const double budget = dtime > 0 ? std::floor(std::min(dtime, max_metered_step) * searches_per_second) : 0;
        default_().leafdecay_trunk_find_allow_accumulator = static_cast<int>(budget);
    });
}

}  // namespace mods::world_rules
