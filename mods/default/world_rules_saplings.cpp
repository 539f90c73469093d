// Saplings on soil grow into trees: the region around the sapling is copied into a voxel
// buffer, a tree grower writes into its content list, and the list is written back.
#include <string>

#include "mods/default/trees.hpp"
#include "mods/default/world_rules.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

// Reach of the copied region around the sapling: every cell a grower can write lies inside.
constexpr double region_side = 16;
constexpr double region_up = 16;

enum class Kind { tree, jungletree };

void grow_sapling(const Position& p, Kind kind) {
    if (node_group(platform::read_node(below(p)).name, "soil") == 0) return;
    const char* what = kind == Kind::tree ? "A sapling" : "A jungle sapling";
    platform::write_log("action", std::string(what) + " grows into a tree at " + platform::position_text(p));

    const double floor_y = kind == Kind::tree ? p.y : p.y - 1;  // the jungle tree's roots reach one down
    platform::VoxelBuffer buffer = platform::open_voxel_buffer();
    const auto [min_edge, max_edge] = platform::load_region(buffer, {p.x - region_side, floor_y, p.z - region_side},
                                                            {p.x + region_side, p.y + region_up, p.z + region_side});
    const platform::BoxIndexer area = platform::make_voxel_area(min_edge, max_edge);
    platform::ContentList data = platform::get_content_ids(buffer);
    if (data.size() == 0 || data.size() != area.volume()) return;  // the region could not be copied

    if (kind == Kind::tree) {
        const bool is_apple_tree = platform::random_int(1, 4) == 1;
        const int seed = platform::random_int(1, 100000);
        trees::grow_tree(data, area, p, is_apple_tree, seed);
    } else {
        const int seed = platform::random_int(1, 100000);
        trees::grow_jungletree(data, area, p, seed);
    }
    platform::set_content_ids(buffer, std::move(data));
    platform::commit_region(buffer);
    platform::refresh_region(buffer);
}

platform::PeriodicNodeAction sapling_rule(const char* sapling, Kind kind) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {sapling};
    rule.interval = 10;
    rule.chance = 50;
    rule.action = [kind](const Position& pos, const platform::NodeRecord&, int, int) { grow_sapling(pos, kind); };
    return rule;
}

}  // namespace

void register_sapling_rules() {
    platform::add_periodic_node_action(sapling_rule("default:sapling", Kind::tree));
    platform::add_periodic_node_action(sapling_rule("default:junglesapling", Kind::jungletree));
}

}  // namespace mods::world_rules
