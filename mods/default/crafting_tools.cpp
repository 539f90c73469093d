// One recipe per kind and material of the tool set, and the rule that joins two worn tools.
#include <string>
#include <utility>
#include <vector>

#include "mods/default/crafting.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_crafting {

namespace {

struct ToolMaterial {
    const char* name;
    const char* head;  // H in the grids below
};

constexpr ToolMaterial materials[] = {
    {"wood", "group:wood"},           {"stone", "group:stone"},
    {"steel", "default:steel_ingot"}, {"bronze", "default:bronze_ingot"},
    {"mese", "default:mese_crystal"}, {"diamond", "default:diamond"},
};

constexpr const char* stick = "group:stick";

std::vector<Row> grid_for(const std::string& kind, const std::string& h) {
    if (kind == "pick") return {{h, h, h}, {"", stick, ""}, {"", stick, ""}};
    if (kind == "shovel") return {{h}, {stick}, {stick}};
    if (kind == "axe") return {{h, h}, {h, stick}, {"", stick}};
    return {{h}, {h}, {stick}};  // sword
}

}  // namespace

void tool_recipes() {
    for (const char* kind : {"pick", "shovel", "axe", "sword"})
        for (const auto& material : materials)
            shaped("default:" + std::string(kind) + "_" + material.name, grid_for(kind, material.head));

    platform::CraftRecipe repair;
    repair.kind = "toolrepair";
    repair.additional_wear = -0.02;
    platform::define_craft_recipe(std::move(repair));
}

}  // namespace mods::default_crafting
