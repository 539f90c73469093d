#pragma once
// Whether the used cells of a grid can be paired one to one with a shapeless recipe's list.
#include "engine/craft/compiled_recipe.hpp"
#include "engine/craft/craft_grid.hpp"

namespace engine {

bool matches_shapeless(const CompiledRecipe& recipe, const CraftGrid& grid);

}  // namespace engine
