// The winter's slow changes: melting near heat, freezing near snow, ice freezing over the
// water around it within its budget, moss on cobble, pine and christmas tree saplings growing,
// old snow layers taking the levelled form, and covered dirt with snow turning back to dirt.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mods/snow/snow.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_files {

namespace {

using platform::NodeRecord;
using platform::Position;

// Level units per snow layer, the same step that init.cpp adds when placing snow. Eight layers
// make 56, below the full level of 63 there.
constexpr int layer = 7;

// Builds and adds one periodic rule. The rule's callback also passes two integers that no action
// here needs, so the wrapper drops them.
void every(std::vector<std::string> nodes, std::vector<std::string> neighbors, double interval, int chance,
           std::function<void(const Position&, const NodeRecord&)> action) {
    platform::PeriodicNodeAction rule;
    rule.node_names = std::move(nodes);
    rule.neighbors = std::move(neighbors);
    rule.interval = interval;
    rule.chance = chance;
    rule.action = [action = std::move(action)](const Position& p, const NodeRecord& n, int, int) { action(p, n); };
    platform::add_periodic_node_action(std::move(rule));
}

// A chance of 1/k: a draw from 1..k gives k.
bool one_in(int k) { return platform::random_int(1, k) == k; }

void legacy_layers(const Position& pos, const NodeRecord& node) {
    // The layer count is the last character of the name: "snow:snow3" gives 3 and level 21. The
    // range check turns away names that don't end in 1 to 8.
    const int layers = node.name.empty() ? 0 : node.name.back() - '0';
    if (layers < 1 || layers > 8) return;
    // The node must be written before its level, since the level belongs to the new snow node.
    platform::write_node(pos, {"default:snow"});
    platform::write_node_level(pos, layer * layers);
}

void uncover_dirt(const Position& pos, const NodeRecord&) {
    const NodeRecord above = platform::read_node({pos.x, pos.y + 1, pos.z});
    // "ignore" stands for a cell that isn't loaded, so what covers the dirt is unknown and the
    // node is left alone. A name without a definition is treated the same way.
    if (above.name == "ignore") return;
    const platform::NodeDef* def = platform::lookup_node_def(above.name);
    if (!def) return;
    const bool lets_light = def->passes_sunlight || def->param1_mode == "light";
    // The snow cover stays under a node that lets light through, unless that node is a liquid:
    // dirt beneath water loses its snow even though light passes.
    if (lets_light && def->liquid_kind == "none") return;
    platform::write_node(pos, {"default:dirt"});
}

// The "melts" rating picks the result: 1 leaves a water source for good, 2 leaves one that is
// taken away after two seconds. Other ratings don't change the node.
void melt(const Position& pos, const NodeRecord& node) {
    const int rating = platform::item_group_rating(node.name, "melts");
    if (rating == 1) {
        platform::write_node(pos, {"default:water_source"});
    } else if (rating == 2) {
        platform::write_node(pos, {"default:water_source"});
        platform::call_later(2, [pos] {
            // Two seconds later the cell may be unloaded or hold something else, such as ice from
            // freeze, so the water is removed just if it is still there.
            const auto there = platform::read_node_if_loaded(pos);
            if (there && there->name == "default:water_source") platform::write_node(pos, {"air"});
        });
    }
    platform::update_nodes_around(pos);
}

void freeze(const Position& pos, const NodeRecord&) { platform::write_node(pos, {"default:ice"}); }

// Offsets in x and z of the eight neighbours at the same height, sides before diagonals.
constexpr int freeze_over_order[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, 1}, {1, 1}, {-1, -1}};

// Ice carries its spreading budget in param2. Each new ice node draws a budget smaller than its
// parent's, so the spread must die out: from 3 a child gets at most 2, its own children at most 1,
// and theirs 0, which stops at the check below.
void freeze_over(const Position& pos, const NodeRecord& node) {
    const int budget = node.param2;
    if (budget == 0) return;
    for (const auto& d : freeze_over_order) {
        if (!one_in(2)) continue;
        const Position n{pos.x + d[0], pos.y, pos.z + d[1]};
        if (platform::read_node(n).name != "default:water_source") continue;
        // The budget is at least 1 here, so the draw's range can't be empty.
        platform::write_node(n, {"default:ice", 0, static_cast<std::uint8_t>(platform::random_int(0, budget - 1))});
    }
    // The budget is spent in one run, whether or not a neighbour froze: one time in eight the node
    // goes back to water, otherwise it stays as ice with budget 0.
    if (one_in(8)) platform::write_node(pos, {"default:water_source"});
    else platform::write_node(pos, {"default:ice", 0, 0});
}

// Looks at the eight cells directly above. An unloaded cell reads as "ignore" and not "air", so it
// too holds back the growth, and the rule tries again on a later run.
bool room_above(const Position& pos) {
    for (int dy = 1; dy <= 8; ++dy)
        if (platform::read_node({pos.x, pos.y + dy, pos.z}).name != "air") return false;
    return true;
}

void grow_pine(const Position& pos, const NodeRecord&) {
    if (!room_above(pos)) return;
    snow().make_pine(pos, false, false);
    // Puts a trunk where make_pine has left the sapling standing. If something else is there by
    // now, it is kept and nothing is logged.
    if (platform::read_node(pos).name != "snow:sapling_pine") return;
    platform::write_node(pos, {"default:tree"});
    platform::write_log("action", "A pine sapling grows into a tree at " + platform::position_text(pos));
}

void grow_christmas_tree(const Position& pos, const NodeRecord&) {
    if (!room_above(pos)) return;
    snow().make_pine(pos, false, true);
    platform::write_log("action", "A pine sapling grows into a Christmas tree at " + platform::position_text(pos));
}

}  // namespace

void abms() {
    every({"snow:snow1", "snow:snow2", "snow:snow3", "snow:snow4", "snow:snow5", "snow:snow6", "snow:snow7",
           "snow:snow8"},
          {}, 1, 1, legacy_layers);
    every({"default:dirt_with_snow"}, {}, 2, 20, uncover_dirt);
    // Matches by group, so whatever carries a "melts" rating is covered, including the stairs and
    // slabs of basic_stairs_slabs.cpp.
    every({"group:melts"}, {"group:igniter", "default:torch", "default:furnace_active", "group:hot"}, 2, 2, melt);
    // The "icemaker" group brings in the winter stairs and slabs, which freeze water beside them
    // as snow does.
    every({"default:water_source"}, {"default:snow", "default:snowblock", "snow:snow_brick", "group:icemaker"}, 20, 4,
          freeze);
    every({"default:ice"}, {"default:water_source"}, 20, 4, freeze_over);
    every({"default:cobble"}, {"snow:moss"}, 20, 6,
          [](const Position& pos, const NodeRecord&) { platform::write_node(pos, {"default:mossycobble"}); });
    every({"snow:sapling_pine"}, {}, 10, 50, grow_pine);
    every({"snow:xmas_tree"}, {}, 10, 50, grow_christmas_tree);
}

}  // namespace mods::snow_files
