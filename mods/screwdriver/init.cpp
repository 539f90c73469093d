/*
 * Defines five screwdriver tools, a plain one and one for each mode from 1 to 4, and the recipe
 * for the plain one. They share one use handler, which works on a copy of the held stack and hands
 * the changed copy back. The numbered tools are what screwdriver_setmode renames a stack to, so
 * their names must stay "screwdriver:screwdriver" plus the mode digit.
 */
#include <string>
#include <utility>

#include "mods/screwdriver/screwdriver.hpp"
#include "platform/content_registry.hpp"

namespace mods {

namespace {

platform::ItemDef screwdriver_item(std::string description, platform::TextureSpec image) {
    platform::ItemDef def;
    def.description = std::move(description);
    def.inventory_image = std::move(image);
    def.on_use = [](platform::StackValue stack, platform::ObjectHandle user, const platform::PointedTarget& target) {
        screwdriver_handler(stack, user, target);
        return std::optional<platform::StackValue>(stack);
    };
    return def;
}

}  // namespace

void load_screwdriver() {
    platform::define_tool("screwdriver:screwdriver", screwdriver_item("Screwdriver", "screwdriver.png"));
    for (int mode = 1; mode <= 4; ++mode) {
        const std::string m = std::to_string(mode);
        auto def = screwdriver_item("Screwdriver in Mode " + m, "screwdriver.png^tool_mode" + m + ".png");
        def.wield_image = "screwdriver.png";
        def.groups = {{"not_in_creative_inventory", 1}};
        platform::define_tool("screwdriver:screwdriver" + m, std::move(def));
    }
    platform::CraftRecipe recipe;
    recipe.output = "screwdriver:screwdriver";
    // One column of two rows, with the ingot above the stick.
    recipe.recipe = {{"default:steel_ingot"}, {"group:stick"}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods
