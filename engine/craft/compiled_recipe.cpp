/*
 * Turns a registered recipe's texts into resolved ingredients and stacks, so that matching needs
 * no parsing. compile_recipe() fills the cells by kind, then the output, time and replacements,
 * and last derives the filled count and group flag from the finished cells. A failure in the
 * cells, output or time discards the whole recipe, while a bad replacement is merely left out.
 */
#include "engine/craft/compiled_recipe.hpp"

#include <algorithm>
#include <string>

#include "engine/content/registry.hpp"
#include "engine/util/itemstring.hpp"

namespace engine {

namespace {

// Gives nullopt when the text does not parse, when the stack is empty, or when its name resolves
// to nothing.
std::optional<platform::StackValue> resolved_stack(const Registry& registry, const std::string& text) {
    auto stack = parse_itemstring(text);
    if (!stack || stack->empty()) return std::nullopt;
    stack->name = registry.resolve(stack->name);
    if (stack->name.empty()) return std::nullopt;
    return stack;
}

// The rows padded with empty cells to the widest row, then cut to the box of the used cells.
bool compile_pattern(const Registry& registry, const std::vector<std::vector<std::string>>& rows, CompiledRecipe& out) {
    std::size_t full_width = 0;
    for (const auto& row : rows) full_width = std::max(full_width, row.size());
    const auto cell_text = [&](std::size_t x, std::size_t y) -> std::string_view {
        return x < rows[y].size() ? std::string_view(rows[y][x]) : std::string_view();
    };
    // The minimums start past the end and the maximums at 0, so the first used cell sets both
    // minimums.
    std::size_t min_x = full_width, max_x = 0, min_y = rows.size(), max_y = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < full_width; ++x) {
            if (cell_text(x, y).empty()) continue;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    }
    if (min_x > max_x || min_y > max_y) return false;
    // Rows {"", "a"} and {"", "b", ""} have a full width of 3 but use only column 1 in rows 0 and
    // 1, which gives width 1 and height 2.
    out.width = static_cast<int>(max_x - min_x + 1);
    out.height = static_cast<int>(max_y - min_y + 1);
    for (std::size_t y = min_y; y <= max_y; ++y) {
        // Unused cells inside the box are pushed as well: a cell's index must stay y * width + x
        // for the pattern to keep its shape.
        for (std::size_t x = min_x; x <= max_x; ++x) {
            auto ingredient = parse_ingredient(registry, cell_text(x, y));
            if (!ingredient) return false;
            out.cells.push_back(std::move(*ingredient));
        }
    }
    return true;
}

bool compile_list(const Registry& registry, const std::vector<std::string>& items, CompiledRecipe& out) {
    for (const auto& text : items) {
        auto ingredient = parse_ingredient(registry, text);
        // A list has no positions to hold open, so a blank entry rejects the recipe. Cells already
        // pushed to out do not matter, since the caller then drops it.
        if (!ingredient || ingredient->empty()) return false;
        out.cells.push_back(std::move(*ingredient));
    }
    return !out.cells.empty();
}

}  // namespace

// Needs at least one cell. CraftIndex files shaped recipes by this cell, so a query must use the
// grid's first used cell in the same row-major order.
const Ingredient& CompiledRecipe::anchor() const {
    for (const auto& cell : cells) {
        if (!cell.empty()) return cell;
    }
    return cells.front();
}

const platform::StackValue* CompiledRecipe::replacement_for(const CraftCell& cell) const {
    for (const auto& r : replacements) {
        // The first match wins, so the order of the recipe's replacements matters when several fit
        // one cell.
        if (r.consumed.matches(cell)) return &r.left;
    }
    return nullptr;
}

std::optional<CompiledRecipe> compile_recipe(const Registry& registry, const platform::CraftRecipe& recipe,
                                             std::size_t source) {
    CompiledRecipe out;
    out.source = source;
    out.kind = recipe.kind.id();
    out.additional_wear = recipe.additional_wear;

    switch (out.kind) {
        case RecipeKind::shaped:
            if (!compile_pattern(registry, recipe.recipe, out)) return std::nullopt;
            break;
        case RecipeKind::shapeless:
            if (!compile_list(registry, recipe.items, out)) return std::nullopt;
            break;
        case RecipeKind::cooking:
        case RecipeKind::fuel:
            // compile_list() takes any number of items, so the single input is enforced here;
            // CraftIndex looks only at the front cell of these kinds.
            if (recipe.items.size() != 1 || !compile_list(registry, recipe.items, out)) return std::nullopt;
            break;
        case RecipeKind::toolrepair: break;
    }

    // Fuel and tool repair keep an empty output, which keeps them out of the index's table of
    // makers.
    if (out.kind == RecipeKind::shaped || out.kind == RecipeKind::shapeless || out.kind == RecipeKind::cooking) {
        auto output = resolved_stack(registry, recipe.output);
        if (!output) return std::nullopt;
        out.output = std::move(*output);
    }
    if (out.kind == RecipeKind::cooking) out.time = recipe.cook_time.value_or(default_cook_time);
    if (out.kind == RecipeKind::fuel) out.time = recipe.burn_time;
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if ((out.kind == RecipeKind::cooking || out.kind == RecipeKind::fuel) && !(out.time > 0)) return std::nullopt;

    for (const auto& [consumed, left] : recipe.replacements) {
        auto ingredient = parse_ingredient(registry, consumed);
        auto stack = resolved_stack(registry, left);
        if (!ingredient || ingredient->empty() || !stack) continue;
        out.replacements.push_back({std::move(*ingredient), std::move(*stack)});
    }

    // Counts used cells, not the box: a 2 by 2 pattern with one hole has 4 cells and 3 filled.
    out.filled = static_cast<int>(
        std::count_if(out.cells.begin(), out.cells.end(), [](const Ingredient& i) { return !i.empty(); }));
    out.uses_groups = std::any_of(out.cells.begin(), out.cells.end(), [](const Ingredient& i) { return i.is_group(); });
    return out;
}

}  // namespace engine
