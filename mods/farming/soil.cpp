// Tilled soil, dry and wet, and the rule that waters, dries and reverts it.
#include <string>

#include "mods/default/default.hpp"
#include "mods/farming/farming.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::farming_parts {

namespace {

using platform::Position;

// The rating goes into the "soil" group, which place_seed tests: it must stay above 1 for seeds to
// be accepted.
platform::NodeDef soil_node(const char* description, const char* top, const char* side, int rating) {
    platform::NodeDef def;
    def.description = description;
    def.face_textures = {top, side, side, side, side, side};
    def.ground_content = true;
    def.drop = std::string("default:dirt");
    def.groups = {{"crumbly", 3}, {"not_in_creative_inventory", 1}, {"soil", rating}};
    def.sounds = default_().node_sound_dirt_defaults();
    return def;
}

// Makes at most one change per run. Water within 3 nodes wets dry soil; without water, wet soil
// first dries to "farming:soil", and a later run turns that into dirt unless a plant stands on it.
void soil_rule(const Position& pos, const platform::NodeRecord& node) {
    const platform::NodeName above = platform::read_node({pos.x, pos.y + 1, pos.z}).name;
    const platform::NodeDef* cover = platform::lookup_node_def(above);
    const bool under_plant = platform::item_group_rating(above, "plant") != 0;
    // A solid block on top turns soil to dirt whether or not water is near, hence the early
    // return. Plants are exempt even when walkable, and a node above without a definition does not
    // count as cover.
    if (cover && cover->walkable && !under_plant) {
        platform::write_node(pos, {"default:dirt"});
        return;
    }
    const bool wet = node.name == "farming:soil_wet";
    if (platform::find_nearby_node(pos, 3, "group:water")) {
        if (!wet) platform::write_node(pos, {"farming:soil_wet"});
    } else if (wet) {
        platform::write_node(pos, {"farming:soil"});
    } else if (!under_plant) {
        platform::write_node(pos, {"default:dirt"});
    }
}

}  // namespace

void soil() {
    platform::define_node("farming:soil", soil_node("Soil", "farming_soil.png", "default_dirt.png", 2));
    platform::define_node("farming:soil_wet",
                          soil_node("Wet Soil", "farming_soil_wet.png", "farming_soil_wet_side.png", 3));

    platform::PeriodicNodeAction rule;
    // Both states must be listed, since wet soil needs the rule to dry and dry soil needs it to be
    // wetted or reverted.
    rule.node_names = {"farming:soil", "farming:soil_wet"};
    rule.interval = 15;
    rule.chance = 4;
    rule.action = [](const Position& pos, const platform::NodeRecord& node, int, int) { soil_rule(pos, node); };
    platform::add_periodic_node_action(std::move(rule));
}

}  // namespace mods::farming_parts
