/*
 * Sets up a wooden and a steel door with their crafting recipes. load_doors fills one DoorDef per
 * door and hands it to register_door, which defines the item and its half nodes, then adds a
 * recipe whose output is that item's name. The DoorsTable itself is kept in the platform's module
 * state and reached through doors().
 */
#include <string>
#include <utility>
#include <vector>

#include "mods/doors/doors.hpp"
#include "platform/content_registry.hpp"
#include "platform/module.hpp"

namespace mods {

namespace {

void door_recipe(const std::string& output, const std::string& cell) {
    platform::CraftRecipe recipe;
    recipe.output = output;
    // Three rows of two equal cells: a wooden door takes six items of group:wood, a steel door six
    // ingots.
    recipe.recipe = std::vector<std::vector<std::string>>(3, std::vector<std::string>(2, cell));
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace

DoorsTable& doors() { return platform::module_state<DoorsTable>(); }

void load_doors() {
    DoorDef wood;
    wood.description = "Wooden Door";
    wood.inventory_image = "door_wood.png";
    wood.groups = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}};
    wood.tiles_bottom = {"door_wood_b.png", "door_brown.png"};
    wood.tiles_top = {"door_wood_a.png", "door_brown.png"};
    doors().register_door("doors:door_wood", wood);
    door_recipe("doors:door_wood", "group:wood");

    DoorDef steel;
    steel.description = "Steel Door";
    steel.inventory_image = "door_steel.png";
    steel.groups = {{"snappy", 1}, {"bendy", 2}, {"cracky", 1}, {"melty", 2}, {"level", 2}, {"door", 1}};
    steel.tiles_bottom = {"door_steel_b.png", "door_grey.png"};
    steel.tiles_top = {"door_steel_a.png", "door_grey.png"};
    steel.only_placer_can_open = true;
    doors().register_door("doors:door_steel", steel);
    door_recipe("doors:door_steel", "default:steel_ingot");

    // Both the _c and the _o name of a half lead to variant 1, with _a_ for the top and _b_ for
    // the bottom.
    platform::define_alias("doors:door_wood_a_c", "doors:door_wood_t_1");
    platform::define_alias("doors:door_wood_a_o", "doors:door_wood_t_1");
    platform::define_alias("doors:door_wood_b_c", "doors:door_wood_b_1");
    platform::define_alias("doors:door_wood_b_o", "doors:door_wood_b_1");
}

}  // namespace mods
