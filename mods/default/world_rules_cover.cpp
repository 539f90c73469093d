// Dirt in daylight grows a cover of grass, or of snow below snow; grass below a node that
// shuts out light turns back into dirt.
#include <string>

#include "mods/default/world_rules.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::world_rules {

namespace {

using platform::Position;

constexpr int cover_light = 13;

// Shared by both rules, so they agree on what shuts out light. A liquid fails whatever its light
// fields say: dirt below one gains no cover, and grass below one turns back.
bool passes_light(const platform::NodeDef& def) {
    return (def.passes_sunlight || def.param1_mode == "light") && def.liquid_kind == "none";
}

void cover_dirt(const Position& p) {
    const Position up = above(p);
    const platform::NodeName name = platform::read_node(up).name;
    const platform::NodeDef* def = platform::lookup_node_def(name);
    // The light is read in the node above, not in the dirt itself. An unknown light counts as 0
    // and an undefined node as blocking, so either leaves the dirt bare; a light of 13 is enough,
    // 12 is not.
    if (!def || !passes_light(*def) || platform::node_light(up).value_or(0) < cover_light) return;
    const bool snowy = name == "default:snow" || name == "default:snowblock";
    platform::write_node(p, {snowy ? "default:dirt_with_snow" : "default:dirt_with_grass"});
}

void uncover_grass(const Position& p) {
    const platform::NodeName name = platform::read_node(above(p)).name;
    // What lies above is not loaded, so it says nothing about light; the grass stays.
    if (name == "ignore") return;
    const platform::NodeDef* def = platform::lookup_node_def(name);
    // Only the type of the node above counts, not the light level, so darkness alone never removes
    // grass.
    if (def && !passes_light(*def)) platform::write_node(p, {"default:dirt"});
}

platform::PeriodicNodeAction cover_rule(const char* node, int chance, void (*act)(const Position&)) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {node};
    rule.interval = 2;
    rule.chance = chance;
    rule.action = [act](const Position& pos, const platform::NodeRecord&, int, int) { act(pos); };
    return rule;
}

}  // namespace

void register_cover_rules() {
    platform::add_periodic_node_action(cover_rule("default:dirt", 200, cover_dirt));
    platform::add_periodic_node_action(cover_rule("default:dirt_with_grass", 20, uncover_grass));
}

}  // namespace mods::world_rules
