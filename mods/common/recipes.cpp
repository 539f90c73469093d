/*
 * Each builder fills a fresh CraftRecipe with the fields its own kind needs and moves it into the
 * platform's registry, so the functions share no state and can be called in any order.
 */
#include "mods/common/recipes.hpp"

#include <utility>

#include "platform/content_registry.hpp"

namespace mods::recipes {

void shaped(std::string output, std::vector<Row> rows) {
    // The kind stays at the record's default here, while the other three builders name theirs.
    platform::CraftRecipe recipe;
    recipe.output = std::move(output);
    recipe.recipe = std::move(rows);
    platform::define_craft_recipe(std::move(recipe));
}

void shapeless(std::string output, std::vector<std::string> items) {
    platform::CraftRecipe recipe;
    recipe.kind = "shapeless";
    recipe.output = std::move(output);
    recipe.items = std::move(items);
    platform::define_craft_recipe(std::move(recipe));
}

void cooking(std::string output, std::string input, std::optional<double> time) {
    platform::CraftRecipe recipe;
    recipe.kind = "cooking";
    recipe.output = std::move(output);
    recipe.items = {std::move(input)};
    // An absent time is handed on as absent; no default is filled in here.
    recipe.cook_time = time;
    platform::define_craft_recipe(std::move(recipe));
}

void fuel(std::string item, double burn_time) {
    platform::CraftRecipe recipe;
    recipe.kind = "fuel";
    recipe.items = {std::move(item)};
    recipe.burn_time = burn_time;
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods::recipes
