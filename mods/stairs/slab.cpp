// The slab: the lower half of its cell, or the upper half when placed against a ceiling. A
// slab placed onto a like slab (or into a like slab's cell) joins it into the full block.
#include <optional>
#include <string>

#include "mods/stairs/shapes.hpp"
#include "mods/stairs/stairs.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::NodeRecord;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

constexpr int upper_half = stairs_parts::upside_down_base;

struct Join {
    Position at;
    NodeRecord old_node;
};

// Puts one full block where the like slab lay. The target keeps its pointed faces: the
// cleared cell is either `under` (now air, so the placing fills it) or `above`. A refused
// placing puts the slab back and leaves the stack as it was.
StackValue join(const StackValue& stack, platform::ObjectHandle placer, const PointedTarget& target,
                const Join& slab, const std::string& full_block) {
    platform::clear_node(slab.at);
    StackValue blocks = platform::make_stack(full_block);
    platform::set_stack_count(blocks, platform::stack_count(stack));
    const auto [left, placed] = platform::standard_place_item(blocks, placer, target);
    if (!placed) {
        platform::write_node(slab.at, slab.old_node);
        return stack;
    }
    StackValue rest = stack;
    platform::set_stack_count(rest, platform::stack_count(left));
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

    if (pointed_is_slab && !pointed_is_high && on_top) return join(stack, placer, target, {target.under, pointed}, full_block);
    if (front.name == slab_name) return join(stack, placer, target, {target.above, front}, full_block);

    int param2 = 0;
    if (underneath) {
        if (pointed_is_high) return join(stack, placer, target, {target.under, pointed}, full_block);
        param2 = upper_half;
    }
    if (pointed_is_high && !on_top) param2 = upper_half;
    return platform::standard_place_item(stack, placer, target, param2).first;
}

} // namespace

void StairsTable::register_slab(std::string_view subname, std::string_view recipe_item,
                                platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                std::string description, platform::NodeSoundSet sounds) const {
    const std::string name = "stairs:slab_" + std::string(subname);
    const std::string full_block(recipe_item);
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images), std::move(sounds),
                                       {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}});
    def.on_place = [name, full_block](StackValue stack, platform::ObjectHandle placer,
                                      const PointedTarget& target) -> std::optional<StackValue> {
        return place_slab(stack, placer, target, name, full_block);
    };
    platform::define_node(":" + name, std::move(def));
    stairs_parts::register_legacy_node(name);

    platform::CraftRecipe recipe;
    recipe.output = name + " 6";
    recipe.recipe = {{full_block, full_block, full_block}};
    platform::define_craft_recipe(std::move(recipe));
}

} // namespace mods
