// Water and lava, each a source and a flowing node that name each other.
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_nodes {

namespace {

using platform::NodeDef;
using platform::TextureAnimation;
using platform::TextureSpec;

// Defines water and lava as pairs of nodes, a still source and a flowing form. A Liquid holds what
// varies between the two fluids; liquid_base turns it into the shared fields, and source and
// flowing add the draw kind, textures and liquid kind. define_water and define_lava finish each
// form with its description, groups and effects, then register it. The halves of a pair find each
// other by name, so the registered names must match those that liquid_base builds.
struct Liquid {
    const char* name;            // "water", "lava"
    const char* source_texture;  // animated surface of the source
    double source_seconds;
    const char* flowing_texture;  // animated sides of the flowing node
    double flowing_seconds;
    int viscosity;
    platform::Colour tint;
};

// The callers use the culling flag to supply the same animation once with culling and once
// without.
TextureSpec animated(const char* file, double seconds, bool culling) {
    return TextureSpec(file, TextureAnimation{"vertical_frames", 16, 16, seconds}, culling);
}

// What both forms of a liquid share.
NodeDef liquid_base(const Liquid& liquid) {
    const std::string name = liquid.name;
    NodeDef def;
    def.inventory_image = platform::inventory_cube_image(texture_of(name));
    def.param1_mode = "light";
    def.walkable = false;
    def.pointable = false;
    def.diggable = false;
    def.replaceable = true;
    def.drop = std::string{};
    def.drowning = 1;
    // For water these become "default:water_flowing" and "default:water_source". Both forms carry
    // both names, and the prefix is written out here although define_base_node is given the short
    // name.
    def.liquid_flowing_name = "default:" + name + "_flowing";
    def.liquid_source_name = "default:" + name + "_source";
    def.liquid_viscosity = liquid.viscosity;
    def.inside_tint = liquid.tint;
    return def;
}

NodeDef source(const Liquid& liquid) {
    NodeDef def = liquid_base(liquid);
    def.draw_kind = "liquid";
    def.face_textures = {animated(liquid.source_texture, liquid.source_seconds, true)};
    def.surface_textures = {animated(liquid.source_texture, liquid.source_seconds, false)};
    def.liquid_kind = "source";
    return def;
}

NodeDef flowing(const Liquid& liquid) {
    NodeDef def = liquid_base(liquid);
    def.draw_kind = "flowingliquid";
    // The plain faces get the still texture named after the liquid; the animated file goes into
    // surface_textures.
    def.face_textures = {texture_of(liquid.name)};
    // The unculled copy comes first and the culled one second, so the two entries are not
    // interchangeable.
    def.surface_textures = {animated(liquid.flowing_texture, liquid.flowing_seconds, false),
                            animated(liquid.flowing_texture, liquid.flowing_seconds, true)};
    def.param2_mode = "flowingliquid";
    def.liquid_kind = "flowing";
    return def;
}

void define_water() {
    const Liquid water{"water",
                       "default_water_source_animated.png",
                       2.0,
                       "default_water_flowing_animated.png",
                       0.8,
                       WATER_VISC,
                       {64, 100, 100, 200}};
    NodeDef still = source(water);
    still.description = "Water Source";
    still.alpha = WATER_ALPHA;
    // Freezing and melting mirror each other: a source becomes ice and ice melts to a source,
    // while flowing water becomes snow and a snow layer melts to flowing water.
    still.freeze_melt_into = "default:ice";
    still.groups = {{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}, {"freezes", 1}};
    define_base_node("water_source", std::move(still));

    NodeDef moving = flowing(water);
    moving.description = "Flowing Water";
    moving.alpha = WATER_ALPHA;
    moving.freeze_melt_into = "default:snow";
    moving.groups = {{"water", 3},   {"liquid", 3},     {"puts_out_fire", 1}, {"not_in_creative_inventory", 1},
                     {"freezes", 1}, {"melt_around", 1}};
    define_base_node("water_flowing", std::move(moving));
}

void define_lava() {
    const Liquid lava{
        "lava",           "default_lava_source_animated.png", 3.0, "default_lava_flowing_animated.png", 3.3, LAVA_VISC,
        {192, 255, 64, 0}};
    // Applies the effects common to both lava forms. It changes the definition in place, so it has
    // to run before that definition is moved into define_base_node.
    const auto hot = [](NodeDef& def) {
        def.light_source = LIGHT_MAX - 1;
        def.liquid_renewable = false;
        def.damage_per_second = 8;
    };
    NodeDef still = source(lava);
    still.description = "Lava Source";
    hot(still);
    still.groups = {{"lava", 3}, {"liquid", 2}, {"hot", 3}, {"igniter", 1}};
    define_base_node("lava_source", std::move(still));

    NodeDef moving = flowing(lava);
    moving.description = "Flowing Lava";
    hot(moving);
    moving.groups = {{"lava", 3}, {"liquid", 2}, {"hot", 3}, {"igniter", 1}, {"not_in_creative_inventory", 1}};
    define_base_node("lava_flowing", std::move(moving));
}

}  // namespace

void liquid_nodes() {
    define_water();
    define_lava();
}

}  // namespace mods::default_nodes
