// The walked forms of the ground: footprints in grass, dirt, sand, desert sand, snow and snow
// blocks, the worn trail, stirred water and flattened wheat.
#include <string>
#include <utility>

#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/trail/trail.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods::trail_files {

namespace {

using platform::NodeDef;
using platform::NodeRecord;
using platform::Position;
using platform::SoundSpec;

// Defines the nodes that footprints turn the ground into and that erosion turns back. Solid ground
// shares one builder, which fills in textures, groups, drop and sounds; water, the snow layer and
// wheat set further fields for shape, light and liquid behaviour. The snow layer also carries two
// callbacks that work as a pair on the node beneath it, one covering dirt with snow and the other
// bringing the grass back.
platform::NodeSoundSet footstep(const char* name, double gain) {
    platform::NodeSoundSet set;
    set.footstep = SoundSpec{name, gain};
    return set;
}

// Adds the group that keeps the node out of the creative inventory, so callers pass only the
// groups that set how the ground behaves.
NodeDef ground(std::vector<platform::TextureSpec> textures, platform::GroupRatings groups, std::string drop,
               platform::NodeSoundSet sounds) {
    NodeDef def;
    def.face_textures = std::move(textures);
    def.groups = std::move(groups);
    def.groups.set("not_in_creative_inventory", 1);
    def.drop = std::move(drop);
    def.sounds = std::move(sounds);
    return def;
}

// Only the second argument is resolved; the first must already be a real node name, as read from
// the world.
bool is_name(const std::string& name, const char* alias) { return name == platform::resolve_alias(alias); }

Position below(const Position& p) { return {p.x, p.y - 1, p.z}; }

void stir(const Position& pos) {
    // Half of the calls stay silent, so a swimmer does not set off the bubbles with every stirred
    // node.
    if (platform::random_int(1, 2) != 1) return;
    platform::SoundPlayParams params;
    params.pos = pos;
    params.gain = 0.2;
    platform::play_sound("trail_water_bubbles", params);
}

void snow_walked_created(const Position& pos) {
    const platform::NodeName under = platform::read_node(below(pos)).name;
    // Grass and dirt, walked or not, become snowy dirt under the layer. Over air the layer clears
    // itself instead of hanging there, and other ground is left alone.
    if (under == "default:dirt_with_grass" || under == "trail:dirt_with_grass_walked" || under == "default:dirt" ||
        under == "trail:dirt_walked")
        platform::write_node(below(pos), {platform::resolve_alias("snow:dirt_with_snow")});
    else if (under == "air") platform::clear_node(pos);
}

void snow_walked_removed(const Position& pos, const NodeRecord& old) {
    // This reads what stands here after the removal. Moss goes only into air or water, so a node
    // that has just been put in the layer's place is kept.
    const platform::NodeName now = platform::read_node(pos).name;
    if (old.param2 == 1 && (now == "air" || now == "default:water_flowing" || now == "default:water_source"))
        platform::write_node(pos, {"snow:moss", 0, 1});
    // Undoes what snow_walked_created did to the ground, except that bare dirt also comes back as
    // grass. It runs whether or not moss was written.
    if (is_name(platform::read_node(below(pos)).name, "snow:dirt_with_snow"))
        platform::write_node(below(pos), {"default:dirt_with_grass"});
}

}  // namespace

void nodes() {
    const auto& d = default_();
    platform::define_node(
        "trail:dirt_with_grass_walked",
        ground({"trail_grass_footprint.png", "default_dirt.png", "default_dirt.png^default_grass_side.png"},
               {{"crumbly", 3}, {"soil", 1}}, "default:dirt",
               d.node_sound_dirt_defaults(footstep("default_grass_footstep", 0.4))));
    platform::define_node("trail:trail", ground({"trail_trailtop.png", "trail_trailside.png"}, {{"crumbly", 2}},
                                                "default:dirt", d.node_sound_dirt_defaults()));
    platform::define_node("trail:dirt_walked",
                          ground({"trail_dirt_footprint.png", "default_dirt.png"}, {{"crumbly", 3}, {"soil", 1}},
                                 "default:dirt", d.node_sound_dirt_defaults()));
    // The sand footprints keep the falling_node group, so walking over sand does not turn it into
    // ground that holds itself up.
    platform::define_node("trail:sand_walked",
                          ground({"trail_sand_footprint.png", "default_sand.png"},
                                 {{"crumbly", 3}, {"falling_node", 1}}, "default:sand", d.node_sound_sand_defaults()));
    platform::define_node("trail:desert_sand_walked",
                          ground({"trail_desert_sand_footprint.png", "default_desert_sand.png"},
                                 {{"sand", 1}, {"crumbly", 3}, {"falling_node", 1}}, "default:desert_sand",
                                 d.node_sound_sand_defaults()));

    NodeDef water;
    water.face_textures = {platform::TextureSpec{"trail_water_source_animated.png",
                                                 platform::TextureAnimation{"vertical_frames", 16, 16, 2.0}}};
    water.groups = {{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}, {"not_in_creative_inventory", 1}};
    water.draw_kind = "liquid";
    water.alpha = WATER_ALPHA;
    water.param1_mode = "light";
    water.walkable = water.pointable = water.diggable = false;
    water.replaceable = true;
    water.liquid_kind = "source";
    // The liquid names point at the default water and not at this node, so stirred water flows out
    // as ordinary water and the stirred form does not spread.
    water.liquid_flowing_name = "default:water_flowing";
    water.liquid_source_name = "default:water_source";
    water.liquid_viscosity = WATER_VISC;
    water.liquid_renewable = false;
    water.inside_tint = platform::Colour{64, 100, 100, 200};
    water.on_created = stir;
    platform::define_node("trail:water_source_swam", std::move(water));

    // A slab from -0.5 to -0.35, so 0.15 of a node high. The snow layer uses it both for its look
    // and for its selection box.
    const platform::Box low{-0.5, -0.5, -0.5, 0.5, -0.35, 0.5};
    NodeDef snow = ground({"trail_snow_footprint.png", "snow_snow.png"}, {{"crumbly", 3}, {"melts", 3}},
                          "snow:snowball", d.node_sound_dirt_defaults(footstep("default_gravel_footstep", 0.3)));
    snow.draw_kind = "nodebox";
    snow.passes_sunlight = true;
    snow.param1_mode = "light";
    snow.replaceable = true;
    snow.node_box = platform::BoxSpec{"fixed", {low}, {}, {}, {}};
    snow.selection_box = snow.node_box;
    snow.on_created = snow_walked_created;
    snow.on_removed = snow_walked_removed;
    platform::define_node("trail:snow_walked", std::move(snow));

    // Unlike the snow layer this is a full block without callbacks; it drops the whole snow block
    // and not a snowball.
    platform::define_node(
        "trail:snow_block_walked",
        ground({"trail_snow_footprint.png", "snow_snow.png"}, {{"crumbly", 3}, {"melts", 2}, {"falling_node", 1}},
               "snow:snow_block", d.node_sound_dirt_defaults(footstep("default_gravel_footstep", 0.3))));

    NodeDef wheat;
    wheat.description = "Flattened Wheat";
    wheat.face_textures = {"trail_flat_wheat.png"};
    // These groups are set directly and not through ground(), so the creative inventory group is
    // not added here.
    wheat.groups = {{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"attached_node", 1}};
    wheat.drop = std::string();
    wheat.draw_kind = "nodebox";
    wheat.passes_sunlight = true;
    wheat.param1_mode = "light";
    // Makes param2 the facing, which is where the footprint pass puts its random 0 or 1.
    wheat.param2_mode = "facedir";
    wheat.replaceable = true;
    // The slab is 0.125 high, one eighth of a node.
    wheat.node_box = platform::BoxSpec{"fixed", {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}}, {}, {}, {}};
    wheat.selection_box = wheat.node_box;
    wheat.sounds = d.node_sound_leaves_defaults();
    platform::define_node("trail:wheat_walked", std::move(wheat));
}

}  // namespace mods::trail_files
