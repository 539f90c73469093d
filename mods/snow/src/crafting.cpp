// Winter fuels, the cooking of snow blocks into ice, and the crafting and recycling of moss,
// snow blocks, snow bricks and icy snow.
#include <string>
#include <utility>
#include <vector>

#include "mods/snow/snow.hpp"
#include "platform/content_registry.hpp"

namespace mods::snow_files {

namespace {

using platform::CraftRecipe;

void fuel(const std::string& item, double burn_time) {
    CraftRecipe r;
    r.kind = "fuel";
    r.items = {item};
    r.burn_time = burn_time;
    platform::define_craft_recipe(std::move(r));
}

void shaped(const std::string& output, std::vector<std::vector<std::string>> rows) {
    CraftRecipe r;
    r.output = output;
    r.recipe = std::move(rows);
    platform::define_craft_recipe(std::move(r));
}

void shapeless(const std::string& output, std::vector<std::pair<std::string, int>> ingredients) {
    CraftRecipe r;
    r.kind = "shapeless";
    r.output = output;
    for (const auto& [item, count] : ingredients)
        for (int i = 0; i < count; ++i) r.items.push_back(item);
    platform::define_craft_recipe(std::move(r));
}

} // namespace

void crafting() {
    fuel("snow:needles", 1);
    fuel("snow:needles_decorated", 1);
    fuel("snow:sapling_pine", 10);
    fuel("snow:xmas_tree", 10);

    CraftRecipe cook;
    cook.kind = "cooking";
    cook.output = "default:ice";
    cook.items = {"group:cooks_into_ice"};
    cook.cook_time = 12;
    platform::define_craft_recipe(std::move(cook));

    shaped("snow:moss", {{"snow:needles", "snow:needles"}, {"snow:needles", "snow:needles"}});
    shapeless("default:snowblock 2", {{"snow:snow_cobble", 2}});
    shaped("snow:snow_brick", {{"default:snowblock", "default:snowblock"}, {"default:snowblock", "default:snowblock"}});
    for (int n : {3, 2, 1})
        shapeless("snow:snow_cobble " + std::to_string(2 * n), {{"default:snow", 2 * n}, {"default:ice", n}});
    shapeless("snow:snow_cobble", {{"default:snow", 1}, {"default:ice", 1}});
    shaped("default:snowblock 4", {{"snow:snow_brick"}});
    shapeless("default:ice", {{"snow:slab_ice", 2}});
    shapeless("default:snowblock", {{"snow:slab_snowblock", 2}});
    shapeless("snow:snow_brick", {{"snow:slab_snow_brick", 2}});
    shapeless("snow:snow_cobble", {{"snow:slab_snow_cobble", 2}});
}

} // namespace mods::snow_files
