/*
 * Builds the item list left after a craft by taking one item from each used slot in a copy of the
 * input.
 */
#include "engine/craft/craft_remainder.hpp"

namespace engine {

std::vector<platform::StackValue> consume_used(const std::vector<platform::StackValue>& items, const CraftGrid& grid,
                                               const CompiledRecipe* recipe) {
    auto remainder = items;
    std::vector<platform::StackValue> leftovers;
    for (const auto slot : grid.used) {
        auto& stack = remainder[slot];
        const auto* replacement = recipe ? recipe->replacement_for(grid.cells[slot]) : nullptr;
        // With 3 items in the slot, 2 stay and a replacement goes to leftovers; with 1 item, the
        // replacement takes over the slot.
        if (--stack.count > 0) {
            if (replacement) leftovers.push_back(*replacement);
            continue;
        }
        stack = replacement ? *replacement : platform::StackValue{};
    }
    remainder.insert(remainder.end(), leftovers.begin(), leftovers.end());
    return remainder;
}

}  // namespace engine
