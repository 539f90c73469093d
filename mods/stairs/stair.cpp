// The stair: a lower half and an upper step on its back half, facing away from the placer.
#include <string>

#include "mods/stairs/placing.hpp"
#include "mods/stairs/shapes.hpp"
#include "mods/stairs/stairs.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

// The bare name built here is what the recipes and the legacy node refer to; the leading colon is
// added only in the call that defines the node.
void StairsTable::register_stair(std::string_view subname, std::string_view recipe_item, platform::GroupRatings groups,
                                 std::vector<platform::TextureSpec> images, std::string description,
                                 platform::NodeSoundSet sounds) const {
    const std::string name = "stairs:stair_" + std::string(subname);
    // Coordinates run from -0.5 to 0.5 around the cell's centre. The first box fills the lower
    // half; the second fills y 0 to 0.5 over z 0 to 0.5, which makes +z the back at facing 0.
    auto def = stairs_parts::shape_def(std::move(description), std::move(groups), std::move(images), std::move(sounds),
                                       {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}});
    def.on_place = stairs_parts::place_stair;
    platform::define_node(":" + name, std::move(def));
    stairs_parts::register_legacy_node(name);
    // Six of the recipe item give four stairs.
    stairs_parts::stair_recipes(name + " 4", std::string(recipe_item));
}

void StairsTable::register_stair_and_slab(std::string_view subname, std::string_view recipe_item,
                                          const platform::GroupRatings& groups,
                                          const std::vector<platform::TextureSpec>& images,
                                          std::string stair_description, std::string slab_description,
                                          const platform::NodeSoundSet& sounds) const {
    // Groups, images and sounds are copied for each shape, as both functions take them by value
    // and move them onward; moving them here would leave the slab without them.
    register_stair(subname, recipe_item, groups, images, std::move(stair_description), sounds);
    register_slab(subname, recipe_item, groups, images, std::move(slab_description), sounds);
}

}  // namespace mods
