// The stair: a lower half and an upper step on its back half, facing away from the placer.
#include <string>

#include "mods/stairs/shapes.hpp"
#include "mods/stairs/stairs.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::PointedTarget;
using platform::StackValue;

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

void stair_recipes(const std::string& output, const std::string& m) {
    const std::string four = output + " 4";
    platform::CraftRecipe left;
    left.output = four;
    left.recipe = {{m, "", ""}, {m, m, ""}, {m, m, m}};
    platform::define_craft_recipe(std::move(left));
    platform::CraftRecipe right;
    right.output = four;
    right.recipe = {{"", "", m}, {"", m, m}, {m, m, m}};
    platform::define_craft_recipe(std::move(right));
}

} // namespace

void StairsTable::register_stair(std::string_view subname, std::string_view recipe_item,
                                 platform::GroupRatings groups, std::vector<platform::TextureSpec> images,
                                 std::string description, platform::NodeSoundSet sounds) const {
    const std::string name = "stairs:stair_" + std::string(subname);
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images), std::move(sounds),
                                       {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}});
    def.on_place = place_stair;
    platform::define_node(":" + name, std::move(def));
    stairs_parts::register_legacy_node(name);
    stair_recipes(name, std::string(recipe_item));
}

void StairsTable::register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                          const platform::GroupRatings& groups,
                                          const std::vector<platform::TextureSpec>& images,
                                          std::string stair_description, std::string slab_description,
                                          const platform::NodeSoundSet& sounds) const {
    register_stair(subname, recipe_item, groups, images, std::move(stair_description), sounds);
    register_slab(subname, recipe_item, groups, images, std::move(slab_description), sounds);
}

} // namespace mods
