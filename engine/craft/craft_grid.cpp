/*
 * Resolves each input slot to a cell and, in the same pass, finds the smallest box around the used
 * ones, so that a pattern can be compared wherever it lies in the grid.
 */
#include "engine/craft/craft_grid.hpp"

#include <algorithm>

namespace engine {

CraftGrid read_grid(const Registry& registry, const std::vector<platform::StackValue>& items, int width) {
    CraftGrid grid;
    grid.width = width;
    grid.cells.reserve(items.size());
    int min_x = width, max_x = -1, min_y = 0, max_y = -1;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        const auto& stack = items[slot];
        grid.cells.push_back(stack.empty() ? CraftCell{} : read_cell(registry, stack.name));
        if (grid.cells.back().empty()) continue;
        const int x = static_cast<int>(slot % static_cast<std::size_t>(width));
        const int y = static_cast<int>(slot / static_cast<std::size_t>(width));
        // Slots run row by row, so the first used one has the lowest y and the latest one the
        // highest.
        if (grid.used.empty()) min_y = y;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        max_y = y;
        grid.used.push_back(slot);
    }
    // Pad a short last row so every cell of the box exists.
    const auto w = static_cast<std::size_t>(width);
    // Rounds up to whole rows: 5 slots at width 3 give (5 + 2) / 3 * 3 = 6 cells.
    grid.cells.resize((items.size() + w - 1) / w * w);
    // Leaves the box at 0, as the starting bounds would give a negative width.
    if (grid.used.empty()) return grid;
    grid.box_x = min_x;
    grid.box_y = min_y;
    grid.box_width = max_x - min_x + 1;
    grid.box_height = max_y - min_y + 1;
    return grid;
}

}  // namespace engine
