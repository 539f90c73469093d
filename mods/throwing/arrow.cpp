// The plain arrow: it wounds what it passes and drops as an item where it strikes a node.
#include "mods/throwing/throwing.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"

namespace mods::throwing_files {

// Supplies only what sets this arrow apart; define_arrow_kind builds the item, the look node and
// the entity from it, and the shared flight calls `struck` on each step after the first.
void arrow() {
    ArrowKind kind;
    kind.item = "throwing:arrow";
    kind.description = "Arrow";
    kind.image = "throwing_arrow.png";
    kind.box_node = "throwing:arrow_box";
    kind.box_textures = {"throwing_arrow.png",       "throwing_arrow.png",   "throwing_arrow_back.png",
                         "throwing_arrow_front.png", "throwing_arrow_2.png", "throwing_arrow.png"};
    kind.damage = 3;
    kind.struck = [](outside::ShotArrow& arrow, const platform::NodeRecord& node) {
        if (node.name == "air") return false;
        // The item appears at the previous step's position, since the current one is already
        // inside the struck node. The flight calls this only once lastpos is set.
        platform::spawn_dropped_item(*arrow.lastpos, "throwing:arrow");
        return true;
    };
    define_arrow_kind("throwing:arrow_entity", std::move(kind));

    platform::CraftRecipe recipe;
    recipe.output = "throwing:arrow 16";
    recipe.recipe = {{"default:stick", "default:stick", "default:steel_ingot"}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods::throwing_files
