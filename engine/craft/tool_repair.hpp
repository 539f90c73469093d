#pragma once
// Joining two worn tools of one name into one.
#include <optional>

#include "engine/craft/craft_grid.hpp"
#include "platform/stack.hpp"

namespace engine {

// One tool whose remaining life is the sum of both, plus additional_wear of a full wear
// (negative = a bonus), clamped to 0..65535; nullopt unless the grid holds exactly two used
// cells of the same tool.
std::optional<platform::StackValue> repair_tools(const CraftGrid& grid, const std::vector<platform::StackValue>& items,
                                                 double additional_wear);

}  // namespace engine
