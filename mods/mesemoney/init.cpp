/*
 * Registers a shaped recipe that turns a full grid of fragments into one crystal.
 */
#include "mods/mesemoney/mesemoney.hpp"

#include <string>
#include <utility>
#include <vector>

#include "platform/content_registry.hpp"

namespace mods {

void load_mesemoney() {
    const std::string fragment = "default:mese_crystal_fragment";
    platform::CraftRecipe recipe;
    recipe.output = "default:mese_crystal";
    // Three rows of three equal cells, with none left empty.
    recipe.recipe = std::vector<std::vector<std::string>>(3, std::vector<std::string>(3, fragment));
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods
