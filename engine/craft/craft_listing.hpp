#pragma once
// The recipes that make one item, as the crafting guide shows them.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/craft_records.hpp"

namespace engine {

class Registry;
class CraftIndex;

// Shaped recipes list their trimmed pattern (cell n at column (n-1) mod width, row
// (n-1) / width), shapeless ones their items from cell 1 with width 0, cooking recipes their input
// as cell 1 with width 1. Item names are alias-resolved; group ingredients read "group:<names>".
// nullopt when no recipe makes the item.
std::optional<std::vector<platform::CraftRecipeListing>> recipes_making(const Registry& registry,
                                                                        const CraftIndex& index,
                                                                        std::string_view item_name);

}  // namespace engine
