/*
 * Answers a craft query by reading the item list into a grid, asking the index for candidate
 * recipes and testing these against the grid until one accepts. Normal crafting goes through
 * craft_in_grid, cooking and fuel through craft_single. Both build the remainder with consume_used
 * from the query's own item list, since the grid's cells serve only for matching. The query itself
 * is not changed, so applying the result is up to the caller.
 */
#include "engine/craft/craft_query.hpp"

#include "engine/craft/craft_grid.hpp"
#include "engine/craft/craft_index.hpp"
#include "engine/craft/craft_remainder.hpp"
#include "engine/craft/shapeless_match.hpp"
#include "engine/craft/tool_repair.hpp"

namespace engine {

namespace {

using Answer = std::pair<platform::CraftResult, platform::CraftRemainder>;

bool matches_shaped(const CompiledRecipe& recipe, const CraftGrid& grid) {
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            // Cells are stored row by row: in a recipe 3 wide, x 1 and y 2 is cell 7. The box size
            // is not checked here, as visit_shaped is already given it.
            const auto& ingredient = recipe.cells[static_cast<std::size_t>(y * recipe.width + x)];
            if (!ingredient.matches(grid.box_cell(x, y))) return false;
        }
    }
    return true;
}

Answer made(const platform::StackValue& item, double time, std::vector<platform::StackValue> remainder) {
    return {platform::CraftResult{item, time}, platform::CraftRemainder{std::move(remainder)}};
}

std::optional<Answer> craft_in_grid(const CraftIndex& index, const CraftGrid& grid,
                                    const std::vector<platform::StackValue>& items) {
    const CompiledRecipe* found = nullptr;
    // Wraps a match test as a visitor for the index, which leaves the accepted recipe in found.
    // The inner lambda copies matches because that parameter is gone by the time the visitor runs.
    const auto first_matching = [&found, &index, &grid](bool (*matches)(const CompiledRecipe&, const CraftGrid&)) {
        return [&found, &index, &grid, matches](std::uint32_t position) {
            const auto& recipe = index.recipe(position);
            if (!matches(recipe, grid)) return false;
            found = &recipe;
            return true;
        };
    };
    // Needs at least one used cell; craft answers an empty grid before coming here.
    const auto& anchor = grid.cells[grid.used.front()];
    if (index.visit_shaped(grid.box_width, grid.box_height, grid.filled(), anchor.name,
                           first_matching(matches_shaped)) ||
        index.visit_shapeless(grid.filled(), first_matching(matches_shapeless)))
        return made(found->output, 0, consume_used(items, grid, found));

    // Repair recipes have no fixed output: the tool is worked out from the two inputs, and the
    // first recipe to yield one supplies both its additional_wear and its replacements.
    for (const auto position : index.tool_repairs()) {
        const auto& recipe = index.recipe(position);
        if (auto tool = repair_tools(grid, items, recipe.additional_wear))
            return made(*tool, 0, consume_used(items, grid, &recipe));
    }
    return std::nullopt;
}

std::optional<Answer> craft_single(const CraftIndex& index, RecipeKind kind, const CraftGrid& grid,
                                   const std::vector<platform::StackValue>& items) {
    if (grid.filled() != 1) return std::nullopt;
    const auto& input = grid.cells[grid.used.front()];
    const CompiledRecipe* found = nullptr;
    index.visit_single(kind, input.name, [&](std::uint32_t position) {
        const auto& recipe = index.recipe(position);
        if (!recipe.cells.front().matches(input)) return false;
        found = &recipe;
        return true;
    });
    if (!found) return std::nullopt;
    return made(found->output, found->time, consume_used(items, grid, found));
}

}  // namespace

Answer craft(const Registry& registry, const CraftIndex& index, const platform::CraftQuery& query) {
    std::optional<RecipeKind> single;
    if (query.method == platform::CraftMethod::cooking) single = RecipeKind::cooking;
    else if (query.method == platform::CraftMethod::fuel) single = RecipeKind::fuel;
    // Without a positive width the list has no rows, so it is answered before read_grid sees it.
    if (query.width <= 0) return made({}, 0, query.items);

    const auto grid = read_grid(registry, query.items, query.width);
    if (grid.used.empty()) return made({}, 0, query.items);
    auto answer = single ? craft_single(index, *single, grid, query.items) : craft_in_grid(index, grid, query.items);
    return answer ? std::move(*answer) : made({}, 0, query.items);
}

}  // namespace engine
