// Stairs and slabs of ice, snow block, icy snow and snow brick. They melt and make ice like the
// blocks they are cut from, and frost the ground they are set on.
#include "mods/snow/src/basic_stairs_slabs.hpp"

#include <optional>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "mods/snow/src/nodes.hpp"
#include "mods/stairs/shapes.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::NodeRecord;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

constexpr int upper_half = stairs_parts::upside_down_base;

bool has_position(platform::ObjectHandle object) {
    return object && (platform::object_is_player(object) || platform::entity_record(object) != nullptr);
}

std::optional<StackValue> place_stair(StackValue stack, platform::ObjectHandle placer, const PointedTarget& target) {
    if (target.kind != PointedTarget::Kind::node) return stack;
    int facing = 0;
    if (has_position(placer))
        facing = platform::facedir_from_direction(target.above - platform::object_position(placer));
    if (target.above == stairs_parts::below(target.under)) facing = stairs_parts::hung(facing);
    return platform::standard_place_item(stack, placer, target, facing).first;
}

// Clears the like slab and places the full block in its stead through the block's own placing;
// a refused placing puts the slab back and leaves the stack as it was.
StackValue join(const StackValue& stack, platform::ObjectHandle placer, const PointedTarget& target,
                const Position& slab_at, const NodeRecord& slab, const std::string& full_block) {
    platform::clear_node(slab_at);
    StackValue blocks = platform::make_stack(full_block);
    platform::set_stack_count(blocks, platform::stack_count(stack));
    const auto* block_def = platform::stack_item_def(blocks);
    std::optional<StackValue> left;
    bool placed = false;
    if (block_def && block_def->on_place) {
        left = block_def->on_place(blocks, placer, target);
        placed = left && platform::stack_count(*left) < platform::stack_count(blocks);
    } else {
        const auto [rest, ok] = platform::standard_place_item(blocks, placer, target);
        left = rest;
        placed = ok;
    }
    if (!placed) {
        platform::write_node(slab_at, slab);
        return stack;
    }
    StackValue rest = stack;
    platform::set_stack_count(rest, platform::stack_count(*left));
    return rest;
}

StackValue place_slab(const StackValue& stack, platform::ObjectHandle placer, const PointedTarget& target,
                      const std::string& slab_name, const std::string& full_block) {
    if (target.kind != PointedTarget::Kind::node) return stack;
    const NodeRecord pointed = platform::read_node(target.under);
    const NodeRecord front = platform::read_node(target.above);
    const bool pointed_is_slab = pointed.name == slab_name;
    const bool pointed_is_high = pointed_is_slab && pointed.param2 >= upper_half;
    const bool on_top = target.above == stairs_parts::over(target.under);
    const bool underneath = target.above == stairs_parts::below(target.under);

    if (pointed_is_slab && !pointed_is_high && on_top)
        return join(stack, placer, target, target.under, pointed, full_block);
    if (front.name == slab_name) return join(stack, placer, target, target.above, front, full_block);

    int param2 = 0;
    if (underneath) {
        if (pointed_is_high) return join(stack, placer, target, target.under, pointed, full_block);
        param2 = upper_half;
    }
    if (pointed_is_high && !on_top) param2 = upper_half;
    return platform::standard_place_item(stack, placer, target, param2).first;
}

platform::NodeDef winter_shape(std::string description, platform::GroupRatings groups,
                               std::vector<platform::TextureSpec> images, std::vector<platform::Box> boxes) {
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images),
                                       snow_nodes::snow_sound_set(), std::move(boxes));
    def.on_created = snow_nodes::frost_ground_below;
    return def;
}

struct SnowMaterial {
    const char* subname;
    const char* recipe_item;
    const char* texture;
    const char* stair_description;
    const char* slab_description;
};

constexpr SnowMaterial list_of_snow_stuff[] = {
    {"ice", "default:ice", "default_ice.png", "Ice Stairs", "Ice Slabs"},
    {"snowblock", "default:snowblock", "default_snow.png", "Snowblock Stairs", "Snowblock Slabs"},
    {"snow_cobble", "snow:snow_cobble", "snow_snow_cobble.png", "Snow Cobble Stairs", "Snow Cobble Slabs"},
    {"snow_brick", "snow:snow_brick", "snow_snow_brick.png", "Snow Brick Stair", "Snow Brick Slab"},
};

} // namespace

SnowStairsTable& snow_stairs() { return platform::module_state<SnowStairsTable>(); }

void SnowStairsTable::register_stair(std::string_view subname, std::string_view recipe_item,
                                     platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                     std::string description) const {
    const std::string name = "snow:stair_" + std::string(subname);
    auto def = winter_shape(std::move(description), std::move(groups), std::move(images),
                            {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}});
    def.on_place = place_stair;
    platform::define_node(name, std::move(def));

    const std::string m(recipe_item);
    const std::string six = name + " 6";
    platform::CraftRecipe left;
    left.output = six;
    left.recipe = {{m, "", ""}, {m, m, ""}, {m, m, m}};
    platform::define_craft_recipe(std::move(left));
    platform::CraftRecipe right;
    right.output = six;
    right.recipe = {{"", "", m}, {"", m, m}, {m, m, m}};
    platform::define_craft_recipe(std::move(right));
}

void SnowStairsTable::register_slab(std::string_view subname, std::string_view recipe_item,
                                    platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                    std::string description) const {
    const std::string name = "snow:slab_" + std::string(subname);
    const std::string full_block(recipe_item);
    auto def = winter_shape(std::move(description), std::move(groups), std::move(images),
                            {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}});
    def.on_place = [name, full_block](StackValue stack, platform::ObjectHandle placer,
                                      const PointedTarget& target) -> std::optional<StackValue> {
        return place_slab(stack, placer, target, name, full_block);
    };
    platform::define_node(name, std::move(def));

    platform::CraftRecipe recipe;
    recipe.output = name + " 6";
    recipe.recipe = {{full_block, full_block, full_block}};
    platform::define_craft_recipe(std::move(recipe));
}

void SnowStairsTable::register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                              const platform::GroupRatings& groups,
                                              const std::vector<platform::TextureSpec>& images,
                                              std::string stair_description, std::string slab_description) const {
    register_stair(subname, recipe_item, groups, images, std::move(stair_description));
    register_slab(subname, recipe_item, groups, images, std::move(slab_description));
}

} // namespace mods

namespace mods::snow_files {

void basic_stairs_slabs() {
    const platform::GroupRatings groups = {{"cracky", 2}, {"crumbly", 2}, {"choppy", 2},
                                           {"oddly_breakable_by_hand", 2}, {"melts", 1}, {"icemaker", 1}};
    for (const SnowMaterial& m : list_of_snow_stuff)
        snow_stairs().register_stair_and_slab(m.subname, m.recipe_item, groups, {m.texture}, m.stair_description,
                                              m.slab_description);

    const platform::GroupRatings soft = {{"cracky", 3}, {"crumbly", 3}, {"choppy", 3},
                                         {"oddly_breakable_by_hand", 3}, {"melts", 2}, {"icemaker", 1}};
    const platform::GroupRatings hard = {{"cracky", 1}, {"crumbly", 1}, {"choppy", 1},
                                         {"oddly_breakable_by_hand", 1}, {"melts", 2}, {"icemaker", 1}};
    for (const char* name : {"snow:stair_snowblock", "snow:slab_snowblock"})
        platform::amend_node_def(name, [&](platform::NodeDef& def) { def.groups = soft; });
    for (const char* name : {"snow:stair_ice", "snow:slab_ice"})
        platform::amend_node_def(name, [&](platform::NodeDef& def) {
            def.groups = hard;
            def.texture_alpha = true;
            def.sounds = default_().node_sound_glass_defaults();
        });
}

} // namespace mods::snow_files
