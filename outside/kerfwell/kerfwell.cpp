/*
 * Turns one material into four cut shapes: a registration call is logged, a node is defined for
 * each shape, and saw recipes lead from the material down to the smallest piece. Box geometry and
 * node fields come from two helpers, while the recipes share one helper that adds the saw. The log
 * of calls lives in module state, reached through the table accessor.
 */
#include "outside/kerfwell/kerfwell.hpp"

#include <utility>

#include "platform/content_registry.hpp"
#include "platform/module.hpp"

namespace outside::kerfwell {

namespace {

using platform::Box;

constexpr const char* saw = "kerfwell:saw";

// Boxes span -0.5 to 0.5 on each axis. A stair fills 3/4 of the cell, a slab 1/2, a panel 1/4, and
// any other word gets the 1/8 corner cube that serves as the micro.
std::vector<Box> shape_boxes(const std::string& shape) {
    if (shape == "stair") return {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}};
    if (shape == "slab") return {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}};
    if (shape == "panel") return {{-0.5, -0.5, 0, 0.5, 0, 0.5}};
    return {{-0.5, -0.5, 0, 0, 0, 0.5}};
}

platform::NodeDef variant(const std::string& shape, const VariantFields& fields) {
    platform::NodeDef def;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    // Without a mode from the caller the variant uses facedir; the fields tested below stay at the
    // NodeDef defaults when left out.
    def.param2_mode = fields.param2_mode.value_or(platform::Param2Mode::facedir);
    def.node_box = platform::BoxSpec{"fixed", shape_boxes(shape), {}, {}, {}};
    if (fields.description) def.description = *fields.description + " " + shape;
    if (fields.face_textures) def.face_textures = *fields.face_textures;
    if (fields.groups) def.groups = *fields.groups;
    if (fields.sounds) def.sounds = *fields.sounds;
    if (fields.texture_alpha) def.texture_alpha = *fields.texture_alpha;
    if (fields.passes_sunlight) def.passes_sunlight = *fields.passes_sunlight;
    def.on_created = fields.on_created;
    return def;
}

// One cut with the saw, which stays in the grid.
void cut(const std::vector<std::string>& inputs, const std::string& output) {
    platform::CraftRecipe recipe;
    recipe.kind = "shapeless";
    recipe.output = output;
    recipe.items = inputs;
    recipe.items.push_back(saw);
    // The saw is an ingredient like the others, so without this replacement each cut would use it
    // up.
    recipe.replacements = {{saw, saw}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace

void TierloftTable::register_all(const std::string& modname, const std::string& subname, const std::string& recipe_item,
                                 const VariantFields& fields) {
    calls.push_back({modname, subname, recipe_item, fields});
    const auto name = [&](const char* shape) { return modname + ":" + shape + "_" + subname; };
    // The extra ":" goes on the defined name only; the recipes use the bare name, such as
    // "m:slab_oak" for modname "m" and subname "oak".
    for (const char* shape : shapes) platform::define_node(":" + name(shape), variant(shape, fields));
    // Yields keep the volume: 3 blocks give 4 stairs of 3/4, and each later cut gives two halves
    // of its input.
    cut({recipe_item, recipe_item, recipe_item}, name("stair") + " 4");
    cut({recipe_item}, name("slab") + " 2");
    cut({name("slab")}, name("panel") + " 2");
    cut({name("panel")}, name("micro") + " 2");
}

TierloftTable& tierloft() { return platform::module_state<TierloftTable>(); }

void load_kerfwell() {
    tierloft();
    platform::ItemDef def;
    def.description = "Saw";
    def.inventory_image = "kerfwell_saw.png";
    platform::define_tool(saw, std::move(def));
}

}  // namespace outside::kerfwell
