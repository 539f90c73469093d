// Winter fuels, the cooking of snow blocks into ice, and the crafting and recycling of moss,
// snow blocks, snow bricks and icy snow.
#include <string>
#include <utility>
#include <vector>

#include "mods/snow/snow.hpp"
#include "mods/common/recipes.hpp"

namespace mods::snow_files {

namespace {

using recipes::fuel;
using recipes::shaped;

// Each ingredient `count` times.
void shapeless(const std::string& output, const std::vector<std::pair<std::string, int>>& ingredients) {
    // Flattens the pairs into single entries: {"default:snow", 4} and {"default:ice", 2} become a
    // list of six items.
    std::vector<std::string> items;
    for (const auto& [item, count] : ingredients)
        for (int i = 0; i < count; ++i) items.push_back(item);
    recipes::shapeless(output, std::move(items));
}

}  // namespace

void crafting() {
    fuel("snow:needles", 1);
    fuel("snow:needles_decorated", 1);
    fuel("snow:sapling_pine", 10);
    fuel("snow:xmas_tree", 10);

    // One recipe serves the whole group: snow blocks, snow bricks and icy snow carry
    // cooks_into_ice, while ice itself does not.
    recipes::cooking("default:ice", "group:cooks_into_ice", 12);

    shaped("snow:moss", {{"snow:needles", "snow:needles"}, {"snow:needles", "snow:needles"}});
    shapeless("default:snowblock 2", {{"snow:snow_cobble", 2}});
    shaped("snow:snow_brick", {{"default:snowblock", "default:snowblock"}, {"default:snowblock", "default:snowblock"}});
    // Two snow to one ice at each size: n = 3 takes 6 snow and 3 ice, which fill a 3 by 3 grid,
    // and yields 6; n = 1 takes 2 and 1 and yields 2.
    for (int n : {3, 2, 1})
        shapeless("snow:snow_cobble " + std::to_string(2 * n), {{"default:snow", 2 * n}, {"default:ice", n}});
    shapeless("snow:snow_cobble", {{"default:snow", 1}, {"default:ice", 1}});
    // Reverses the brick recipe without loss: four blocks went in and four come back.
    shaped("default:snowblock 4", {{"snow:snow_brick"}});
    shapeless("default:ice", {{"snow:slab_ice", 2}});
    shapeless("default:snowblock", {{"snow:slab_snowblock", 2}});
    shapeless("snow:snow_brick", {{"snow:slab_snow_brick", 2}});
    shapeless("snow:snow_cobble", {{"snow:slab_snow_cobble", 2}});
}

}  // namespace mods::snow_files
