// The slab: the lower half of its cell, or the upper half when placed against a ceiling. A
// slab placed onto a like slab (or into a like slab's cell) joins it into the full block.
#include <optional>
#include <string>

#include "mods/stairs/placing.hpp"
#include "mods/stairs/shapes.hpp"
#include "mods/stairs/stairs.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using platform::PointedTarget;
using platform::StackValue;

void StairsTable::register_slab(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                                std::vector<platform::TextureSpec> images, std::string description,
                                platform::NodeSoundSet sounds) const {
    const std::string name = "stairs:slab_" + std::string(subname);
    const std::string full_block(recipe_item);
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images), std::move(sounds),
                                       {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}});
    def.on_place = [name, full_block](StackValue stack, platform::ObjectHandle placer,
                                      const PointedTarget& target) -> std::optional<StackValue> {
        return stairs_parts::place_slab(stack, placer, target, name, full_block, stairs_parts::BlockPlacing::standard);
    };
    platform::define_node(":" + name, std::move(def));
    stairs_parts::register_legacy_node(name);

    platform::CraftRecipe recipe;
    recipe.output = name + " 6";
    recipe.recipe = {{full_block, full_block, full_block}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods
