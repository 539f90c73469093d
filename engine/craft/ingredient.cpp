/*
 * Parses recipe ingredients and query cells, and decides whether a cell satisfies an ingredient.
 * Item names on both sides are resolved through the registry, so a recipe written with an alias
 * and a stack carrying the current name compare equal as plain strings. Group names are taken as
 * written.
 */
#include "engine/craft/ingredient.hpp"

#include <algorithm>

#include "engine/content/registry.hpp"

namespace engine {

namespace {

constexpr std::string_view group_prefix = "group:";

std::vector<std::string> split_groups(std::string_view list) {
    std::vector<std::string> groups;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const auto piece = list.substr(0, comma);
        // Empty pieces are dropped: "a,,b" gives a and b, while "," gives nothing, which
        // parse_ingredient turns into nullopt.
        if (!piece.empty()) groups.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return groups;
}

}  // namespace

bool Ingredient::matches(const CraftCell& cell) const {
    // Handles the empty cell first; an empty ingredient facing a filled cell fails in the name
    // comparison below, its item being "".
    if (cell.empty()) return empty();
    if (!is_group()) return item == cell.name;
    if (!cell.def) return false;
    return std::all_of(groups.begin(), groups.end(), [&](const std::string& g) { return cell.def->groups.get(g) > 0; });
}

std::optional<Ingredient> parse_ingredient(const Registry& registry, std::string_view text) {
    Ingredient ingredient;
    if (text.substr(0, group_prefix.size()) == group_prefix) {
        ingredient.groups = split_groups(text.substr(group_prefix.size()));
        if (ingredient.groups.empty()) return std::nullopt;
        ingredient.text = std::string(group_prefix);
        for (std::size_t i = 0; i < ingredient.groups.size(); ++i)
            ingredient.text += (i ? "," : "") + ingredient.groups[i];
        return ingredient;
    }
    ingredient.item = registry.resolve(text);
    ingredient.text = ingredient.item;
    return ingredient;
}

CraftCell read_cell(const Registry& registry, std::string_view item_name) {
    CraftCell cell;
    cell.name = registry.resolve(item_name);
    if (!cell.name.empty()) cell.def = registry.item(cell.name);
    return cell;
}

}  // namespace engine
