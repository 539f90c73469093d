#pragma once
// The input list of a craft query read as a grid of resolved cells.
#include <cstddef>
#include <vector>

#include "engine/craft/ingredient.hpp"
#include "platform/stack.hpp"

namespace engine {

class Registry;

struct CraftGrid {
    std::vector<CraftCell> cells;   // one per input slot, then empty ones to fill the last row
    std::vector<std::size_t> used;  // slots of the non-empty cells, in slot order
    // The smallest box around the used cells; 0 wide when the grid is empty.
    int box_x = 0, box_y = 0, box_width = 0, box_height = 0;
    int width = 0;  // cells per row

    int filled() const { return static_cast<int>(used.size()); }
    // Cell (x, y) of the box, row-major from its top left.
    const CraftCell& box_cell(int x, int y) const {
        return cells[static_cast<std::size_t>((box_y + y) * width + box_x + x)];
    }
};

// The slots fill rows of `width` from the top left; the last row may be short. width > 0.
CraftGrid read_grid(const Registry& registry, const std::vector<platform::StackValue>& items, int width);

}  // namespace engine
