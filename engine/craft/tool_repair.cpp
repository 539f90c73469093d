/*
 * Works out the tool that two worn ones join into, reading names from the grid and wear from the
 * item list.
 */
#include "engine/craft/tool_repair.hpp"

#include <algorithm>
#include <cmath>

#include "engine/util/itemstring.hpp"

namespace engine {

std::optional<platform::StackValue> repair_tools(const CraftGrid& grid, const std::vector<platform::StackValue>& items,
                                                 double additional_wear) {
    if (grid.used.size() != 2) return std::nullopt;
    const auto& first = grid.cells[grid.used[0]];
    const auto& second = grid.cells[grid.used[1]];
    // Checking one definition is enough, because both names are equal.
    if (first.name != second.name || !first.def || first.def->item_kind != "tool") return std::nullopt;

    const auto wear_of = [&](std::size_t slot) { return std::clamp(items[slot].wear, 0, max_wear); };
    const double life_left = (max_wear - wear_of(grid.used[0])) + (max_wear - wear_of(grid.used[1]));
    // With max_wear 65535, wears 40000 and 50000 leave 25535 + 15535 = 41070 of life, so wear is
    // 24465; an additional_wear of -0.02 lowers it to 23154.
    const double wear = max_wear - life_left + additional_wear * max_wear;
    platform::StackValue tool;
    tool.name = first.name;
    tool.count = 1;
    tool.wear = static_cast<int>(std::clamp(std::lround(wear), 0L, static_cast<long>(max_wear)));
    return tool;
}

}  // namespace engine
