// Snow, snow block and ice in their base forms; a snow layer turns grass below it into dirt with snow.
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"
#include "platform/voxel_world.hpp"

namespace mods::default_nodes {

namespace {

using platform::NodeSoundSet;
using platform::Position;
using platform::SoundSpec;

// Defines the snow layer, the snow block and ice, each with the form of water it melts into. The
// layer and the block share snow_sounds, which passes its own footstep and dug sounds to the dirt
// defaults; ice sounds like glass. The layer also has a creation hook, cover_grass_below, that
// changes the node beneath it.
NodeSoundSet snow_sounds() {
    NodeSoundSet set;
    set.footstep = SoundSpec{"default_snow_footstep", 0.25};
    set.dug = SoundSpec{"default_snow_footstep", 0.75};
    return default_().node_sound_dirt_defaults(set);
}

void cover_grass_below(const Position& pos) {
    const Position below{pos.x, pos.y - 1, pos.z};
    // Just an exact match is replaced, so bare dirt, stone or the footstep variant of grass stays
    // unchanged under snow.
    if (platform::read_node(below).name == "default:dirt_with_grass")
        platform::write_node(below, {"default:dirt_with_snow"});
}

void define_snow() {
    platform::NodeDef def;
    def.description = "Snow";
    set_item_images(def, texture_of("snowball"));
    def.groups = {{"crumbly", 3}, {"falling_node", 1}, {"melts", 1}, {"float", 1}};
    def.sounds = snow_sounds();
    def.draw_kind = "nodebox";
    // The layer is 2/16 of a node high: its top is at -0.5 + 0.125 = -0.375.
    def.node_box = platform::BoxSpec{"leveled", {{-0.5, -0.5, -0.5, 0.5, -0.5 + 2.0 / 16, 0.5}}, {}, {}, {}};
    def.initial_level = 7;
    def.param1_mode = "light";
    def.replaceable = true;
    def.freeze_melt_into = "default:water_flowing";
    def.ground_content = true;
    def.on_created = cover_grass_below;
    define_base_node("snow", std::move(def));
}

}  // namespace

void snow_and_ice_nodes() {
    define_snow();

    platform::NodeDef block;
    block.description = "Snow Block";
    // Names the layer's texture outright, because the block's own name would lead to a different
    // image.
    block.face_textures = {texture_of("snow")};
    block.groups = {{"crumbly", 3}, {"melts", 1}};
    block.sounds = snow_sounds();
    block.freeze_melt_into = "default:water_source";
    block.ground_content = true;
    define_base_node("snowblock", std::move(block));

    platform::NodeDef ice;
    ice.description = "Ice";
    ice.groups = {{"cracky", 3}, {"melts", 1}};
    ice.sounds = default_().node_sound_glass_defaults();
    ice.param1_mode = "light";
    ice.freeze_melt_into = "default:water_source";
    ice.ground_content = true;
    define_base_node("ice", std::move(ice));
}

}  // namespace mods::default_nodes
