#pragma once
// The input list after one craft.
#include <cstddef>
#include <vector>

#include "engine/craft/compiled_recipe.hpp"
#include "engine/craft/craft_grid.hpp"

namespace engine {

// Every used slot of the grid gives up one item. A consumed item that the recipe replaces leaves
// the replacement in its slot when the stack is used up; when items are left in the slot, the
// replacement is appended after the input slots instead.
std::vector<platform::StackValue> consume_used(const std::vector<platform::StackValue>& items, const CraftGrid& grid,
                                               const CompiledRecipe* recipe);

}  // namespace engine
