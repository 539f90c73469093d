// Hoes, flour, bread and the string-to-wool recipe.
#include <string>
#include <utility>
#include <vector>

#include "mods/farming/farming.hpp"
#include "platform/content_registry.hpp"

namespace mods::farming_parts {

void crafting() {
    const std::pair<const char*, const char*> hoes[] = {
        {"farming:hoe_wood", "group:wood"},
        {"farming:hoe_stone", "group:stone"},
        {"farming:hoe_steel", "default:steel_ingot"},
        {"farming:hoe_bronze", "default:bronze_ingot"},
    };
    // One shape serves all four: two pieces of material across the top and two sticks below the
    // right one. A "group:" material accepts any item of that group, while the steel and bronze
    // hoes need their exact ingot.
    for (const auto& [hoe, material] : hoes) {
        platform::CraftRecipe recipe;
        recipe.output = hoe;
        recipe.recipe = {{material, material}, {"", "group:stick"}, {"", "group:stick"}};
        platform::define_craft_recipe(std::move(recipe));
    }

    platform::CraftRecipe flour;
    // Shapeless, so the four wheat may lie anywhere in the grid; this kind and cooking fill items
    // instead of the rows in recipe.
    flour.kind = "shapeless";
    flour.output = "farming:flour";
    flour.items = std::vector<std::string>(4, "farming:wheat");
    platform::define_craft_recipe(std::move(flour));

    platform::CraftRecipe bread;
    bread.kind = "cooking";
    bread.output = "farming:bread";
    bread.items = {"farming:flour"};
    // One flour becomes one bread after a cook time of 15.
    bread.cook_time = 15;
    platform::define_craft_recipe(std::move(bread));

    platform::CraftRecipe wool;
    wool.output = "wool:white";
    // Four strings in a two by two square give one white wool.
    wool.recipe = {{"farming:string", "farming:string"}, {"farming:string", "farming:string"}};
    platform::define_craft_recipe(std::move(wool));
}

}  // namespace mods::farming_parts
