// Stairs and slabs of ice, snow block, icy snow and snow brick. They melt and make ice like the
// blocks they are cut from, and frost the ground they are set on.
#include "mods/snow/src/basic_stairs_slabs.hpp"

#include <optional>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "mods/snow/src/nodes.hpp"
#include "mods/stairs/placing.hpp"
#include "mods/stairs/shapes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::PointedTarget;
using platform::StackValue;

// Holds what stairs and slabs have in common: the winter sounds and the frosting of the ground
// once the node is created. Placing differs between the two, so the callers set on_place
// themselves before defining the node.
platform::NodeDef winter_shape(std::string description, platform::GroupRatings groups,
                               std::vector<platform::TextureSpec> images, std::vector<platform::Box> boxes) {
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images),
                                       snow_nodes::snow_sound_set(), std::move(boxes));
    def.on_created = snow_nodes::frost_ground_below;
    return def;
}

struct SnowMaterial {
    // Ends up in the node names, after "snow:stair_" or "snow:slab_".
    const char* subname;
    // The full block the shapes are crafted from, which the slab's placing handler is given as
    // well.
    const char* recipe_item;
    const char* texture;
    const char* stair_description;
    const char* slab_description;
};

// basic_stairs_slabs amends the ice and snowblock shapes by their full names, so changing either
// subname here means changing it there too.
constexpr SnowMaterial list_of_snow_stuff[] = {
    {"ice", "default:ice", "default_ice.png", "Ice Stairs", "Ice Slabs"},
    {"snowblock", "default:snowblock", "default_snow.png", "Snowblock Stairs", "Snowblock Slabs"},
    {"snow_cobble", "snow:snow_cobble", "snow_snow_cobble.png", "Snow Cobble Stairs", "Snow Cobble Slabs"},
    {"snow_brick", "snow:snow_brick", "snow_snow_brick.png", "Snow Brick Stair", "Snow Brick Slab"},
};

}  // namespace

SnowStairsTable& snow_stairs() { return platform::module_state<SnowStairsTable>(); }

// Defines one stair and its recipes. Subname "ice" gives the node "snow:stair_ice", and the recipe
// output "snow:stair_ice 6" asks for six at a time.
void SnowStairsTable::register_stair(std::string_view subname, std::string_view recipe_item,
                                     platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                     std::string description) const {
    const std::string name = "snow:stair_" + std::string(subname);
    // Two boxes form the step: the lower half over the whole cell, and the upper half over just
    // the side where z runs from 0 to 0.5.
    auto def = winter_shape(std::move(description), std::move(groups), std::move(images),
                            {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}});
    def.on_place = stairs_parts::place_stair;
    platform::define_node(name, std::move(def));

    stairs_parts::stair_recipes(name + " 6", std::string(recipe_item));
}

// Defines one slab, a single box filling the lower half of the cell, with its own placing handler
// and recipe.
void SnowStairsTable::register_slab(std::string_view subname, std::string_view recipe_item,
                                    platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                    std::string description) const {
    const std::string name = "snow:slab_" + std::string(subname);
    // An owned copy is needed because recipe_item is a view, while the handler below lives on
    // after this call.
    const std::string full_block(recipe_item);
    auto def =
        winter_shape(std::move(description), std::move(groups), std::move(images), {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}});
    // Both names are captured by value, since the handler runs at placing time, when this
    // function's locals are long gone.
    def.on_place = [name, full_block](StackValue stack, platform::ObjectHandle placer,
                                      const PointedTarget& target) -> std::optional<StackValue> {
        return stairs_parts::place_slab(stack, placer, target, name, full_block,
                                        stairs_parts::BlockPlacing::own_handler);
    };
    platform::define_node(name, std::move(def));

    platform::CraftRecipe recipe;
    recipe.output = name + " 6";
    // One row of three full blocks gives six slabs, so a block is worth two slabs, in line with a
    // slab's half height.
    recipe.recipe = {{full_block, full_block, full_block}};
    platform::define_craft_recipe(std::move(recipe));
}

// Groups and images are needed by both calls, so they come in by reference and each call takes its
// own copy. The two descriptions are used once each and can be moved.
void SnowStairsTable::register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                              const platform::GroupRatings& groups,
                                              const std::vector<platform::TextureSpec>& images,
                                              std::string stair_description, std::string slab_description) const {
    register_stair(subname, recipe_item, groups, images, std::move(stair_description));
    register_slab(subname, recipe_item, groups, images, std::move(slab_description));
}

}  // namespace mods

namespace mods::snow_files {

// Works in two passes: all four materials are first defined with the same groups, then the
// snowblock and ice shapes are amended. The order matters, as a node has to be defined before its
// definition can be changed. Snow cobble and snow brick keep the first set.
void basic_stairs_slabs() {
    // With "melts" at 1, these shapes turn into a lasting water source in the melt rule of
    // abms.cpp.
    const platform::GroupRatings groups = {{"cracky", 2}, {"crumbly", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2},
                                           {"melts", 1},  {"icemaker", 1}};
    for (const SnowMaterial& m : list_of_snow_stuff)
        snow_stairs().register_stair_and_slab(m.subname, m.recipe_item, groups, {m.texture}, m.stair_description,
                                              m.slab_description);

    // Assigned whole over the first set, not merged into it, so "melts" and "icemaker" have to be
    // repeated here and in `hard`. "melts" at 2 means that the water left by melting is cleared
    // after two seconds.
    const platform::GroupRatings soft = {{"cracky", 3}, {"crumbly", 3}, {"choppy", 3}, {"oddly_breakable_by_hand", 3},
                                         {"melts", 2},  {"icemaker", 1}};
    const platform::GroupRatings hard = {{"cracky", 1}, {"crumbly", 1}, {"choppy", 1}, {"oddly_breakable_by_hand", 1},
                                         {"melts", 2},  {"icemaker", 1}};
    for (const char* name : {"snow:stair_snowblock", "snow:slab_snowblock"})
        platform::amend_node_def(name, [&](platform::NodeDef& def) { def.groups = soft; });
    for (const char* name : {"snow:stair_ice", "snow:slab_ice"})
        platform::amend_node_def(name, [&](platform::NodeDef& def) {
            // Besides the groups, ice needs its see-through texture and glass sounds, replacing
            // the snow sounds that winter_shape gave it.
            def.groups = hard;
            def.texture_alpha = true;
            def.sounds = default_().node_sound_glass_defaults();
        });
}

}  // namespace mods::snow_files
