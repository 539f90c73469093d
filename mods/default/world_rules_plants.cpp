// Cactus and papyrus columns grow one node at a time up to four nodes.
#include <string>
#include <vector>

#include "mods/default/world_rules.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

constexpr int max_column_height = 4;
constexpr int papyrus_water_reach = 3;

bool cactus_ground(const Position& foot) { return node_group(platform::read_node(below(foot)).name, "sand") != 0; }

bool papyrus_ground(const Position& foot) {
    const Position soil = below(foot);
    const platform::NodeName ground = platform::read_node(soil).name;
    if (ground != "default:dirt" && ground != "default:dirt_with_grass") return false;
    return platform::find_nearby_node(soil, papyrus_water_reach, "group:water").has_value();
}

// Adds one node of `plant` on top of the column standing at `foot`, unless it is full or
// the node above its top is not air.
void lengthen_column(const Position& foot, const char* plant) {
    Position top = foot;
    int height = 0;
    while (height < max_column_height && platform::read_node(top).name == plant) {
        ++height;
        top = above(top);
    }
    if (height < max_column_height && platform::read_node(top).name == "air") platform::write_node(top, {plant});
}

platform::PeriodicNodeAction column_rule(const char* plant, std::vector<std::string> neighbors,
                                         bool (*ground_ok)(const Position&)) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {plant};
    rule.neighbors = std::move(neighbors);
    rule.interval = 50;
    rule.chance = 20;
    rule.action = [plant, ground_ok](const Position& pos, const platform::NodeRecord&, int, int) {
        if (ground_ok(pos)) lengthen_column(pos, plant);
    };
    return rule;
}

}  // namespace

void register_column_plant_rules() {
    platform::add_periodic_node_action(column_rule("default:cactus", {"group:sand"}, cactus_ground));
    platform::add_periodic_node_action(
        column_rule("default:papyrus", {"default:dirt", "default:dirt_with_grass"}, papyrus_ground));
}

}  // namespace mods::world_rules
