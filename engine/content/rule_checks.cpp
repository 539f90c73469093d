/*
 * Tests a recipe, ore or periodic action field by field and answers with the text of the first
 * test that fails, or nullopt when none does. Recipes branch on their kind, and the helpers take
 * over the shaped layout and the single input that cooking and fuel share. Nothing is logged or
 * changed here, so acting on the answer is the caller's part.
 */
#include "engine/content/rule_checks.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t grid_side = 3;

// Rows may differ in length, and an empty cell counts as a gap: {{"", "a"}, {"b"}} passes, while
// {{""}, {""}} has valid rows but no item and is refused.
std::optional<std::string> shaped_fault(const platform::CraftRecipe& recipe) {
    if (recipe.recipe.empty() || recipe.recipe.size() > grid_side) return "a shaped recipe needs 1 to 3 rows";
    bool any_cell = false;
    for (const auto& row : recipe.recipe) {
        if (row.empty() || row.size() > grid_side) return "each row of a shaped recipe needs 1 to 3 cells";
        any_cell = any_cell || std::any_of(row.begin(), row.end(), [](const auto& c) { return !c.empty(); });
    }
    if (!any_cell) return "a shaped recipe needs at least one item";
    return std::nullopt;
}

std::optional<std::string> single_input_fault(const platform::CraftRecipe& recipe) {
    if (recipe.items.size() != 1 || recipe.items.front().empty())
        return "a " + std::string(recipe.kind.text()) + " recipe needs exactly one input item";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> craft_recipe_fault(const platform::CraftRecipe& recipe) {
    const auto& kind = recipe.kind;
    // Fuel is left out because it yields burn time, so its output may be empty.
    const bool makes_output = kind == platform::CraftKind::shaped || kind == "shapeless" || kind == "cooking";
    if (makes_output && recipe.output.empty()) return "the recipe has no output";
    if (kind == platform::CraftKind::shaped) return shaped_fault(recipe);
    if (kind == "shapeless") {
        if (recipe.items.empty() || recipe.items.size() > grid_side * grid_side)
            return "a shapeless recipe needs 1 to 9 items";
        // Shapeless items have no positions, so an empty name cannot stand for a gap as it does in
        // a shaped row.
        if (std::any_of(recipe.items.begin(), recipe.items.end(), [](const auto& i) { return i.empty(); }))
            return "a shapeless recipe has an empty item";
        return std::nullopt;
    }
    if (kind == "cooking") {
        // An absent cook time is accepted. Writing the test as !(x > 0) also refuses NaN, which x
        // <= 0 would let through; burn_time and interval are tested the same way.
        if (recipe.cook_time && !(*recipe.cook_time > 0)) return "the cook time must be above 0";
        return single_input_fault(recipe);
    }
    if (kind == "fuel") {
        if (!(recipe.burn_time > 0)) return "the burn time must be above 0";
        return single_input_fault(recipe);
    }
    // A kind not handled above is accepted without a look at its other fields.
    return std::nullopt;
}

std::optional<std::string> ore_fault(const platform::OreDef& ore) {
    if (ore.ore.empty() || ore.wherein.empty()) return "the ore needs an ore node and a wherein node";
    if (ore.cluster_scarcity <= 0 || ore.cluster_size <= 0 || ore.cluster_ore_count <= 0)
        return "cluster scarcity, size and ore count must be above 0";
    // Equal heights pass, leaving a range one node high.
    if (ore.height_min > ore.height_max) return "height_min lies above height_max";
    if (ore.ore_param2 < 0 || ore.ore_param2 > 255) return "ore_param2 must lie in 0..255";
    return std::nullopt;
}

std::optional<std::string> periodic_action_fault(const platform::PeriodicNodeAction& action) {
    if (action.node_names.empty()) return "the action names no nodes";
    if (!(action.interval > 0)) return "the interval must be above 0";
    if (action.chance < 1) return "the chance must be 1 or more";
    if (!action.action) return "the action has no callback";
    return std::nullopt;
}

}  // namespace engine
