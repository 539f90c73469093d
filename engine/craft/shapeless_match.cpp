/*
 * Decides by bipartite matching whether ingredients and used cells pair up. Taking the first fit
 * would not do, since a group ingredient can claim the item a plain one needs. The counts are
 * compared first, so once every cell is placed, every ingredient is used too.
 */
#include "engine/craft/shapeless_match.hpp"

#include <vector>

namespace engine {

namespace {

// Augmenting-path assignment of grid cells to ingredients; at most 9 of each in practice.
class Assignment {
public:
    Assignment(const CompiledRecipe& recipe, const CraftGrid& grid)
        : recipe_(recipe), grid_(grid), owner_(recipe.cells.size(), none) {}

    bool complete() {
        for (std::size_t cell = 0; cell < grid_.used.size(); ++cell) {
            // Cleared for each new cell; within one search the marks keep place from trying an
            // ingredient twice and recursing without end.
            seen_.assign(recipe_.cells.size(), false);
            if (!place(cell)) return false;
        }
        return true;
    }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    bool place(std::size_t cell) {
        const auto& item = grid_.cells[grid_.used[cell]];
        for (std::size_t i = 0; i < recipe_.cells.size(); ++i) {
            if (seen_[i] || !recipe_.cells[i].matches(item)) continue;
            seen_[i] = true;
            // With ingredients group:g and a, and cells a and b both in g, a takes the group
            // first; when b asks for it, a moves to the second ingredient.
            if (owner_[i] == none || place(owner_[i])) {
                owner_[i] = cell;
                return true;
            }
        }
        return false;
    }

    const CompiledRecipe& recipe_;
    const CraftGrid& grid_;
    std::vector<std::size_t> owner_;  // ingredient -> grid cell
    std::vector<bool> seen_;
};

}  // namespace

bool matches_shapeless(const CompiledRecipe& recipe, const CraftGrid& grid) {
    if (recipe.cells.size() != grid.used.size()) return false;
    return Assignment(recipe, grid).complete();
}

}  // namespace engine
