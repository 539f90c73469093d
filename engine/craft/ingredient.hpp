#pragma once
// One ingredient of a craft recipe, and one cell of a craft query, with names already resolved.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"

namespace engine {

class Registry;

// A query cell: the stack's item name with aliases resolved ("" = empty) and its definition.
struct CraftCell {
    std::string name;
    const platform::ItemDef* def = nullptr;  // nullptr for an item that is not defined

    bool empty() const { return name.empty(); }
};

// An item name, "group:a" (rated above 0 in a) or "group:a,b" (in every listed group), or the
// empty cell.
struct Ingredient {
    std::string item;                 // resolved item name; "" for a group or an empty cell
    std::vector<std::string> groups;  // a group ingredient: every one must rate above 0
    std::string text;                 // the shown form: the resolved name or "group:a,b"

    bool empty() const { return item.empty() && groups.empty(); }
    bool is_group() const { return !groups.empty(); }
    bool matches(const CraftCell& cell) const;
};

// The ingredient written as `text`; "" is the empty cell. nullopt for "group:" without a name.
std::optional<Ingredient> parse_ingredient(const Registry& registry, std::string_view text);

CraftCell read_cell(const Registry& registry, std::string_view item_name);

}  // namespace engine
