#pragma once
// Lookup tables over the registered craft recipes.
//
// Recipes are kept in the order they are tried: those that name only items before those that
// name a group, and otherwise in registration order. Each table lists positions in that order,
// so the first candidate that matches wins.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/string_hash.hpp"
#include "engine/craft/compiled_recipe.hpp"

namespace engine {

class Registry;

class CraftIndex {
public:
    using Positions = std::vector<std::uint32_t>;

    explicit CraftIndex(const Registry& registry);

    const CompiledRecipe& recipe(std::uint32_t position) const { return recipes_[position]; }

    // Visits candidates in trying order until `visit` answers true; answers whether one did.
    // Shaped: the trimmed size, the number of used cells and the name of the first used cell.
    template <class Visit>
    bool visit_shaped(int width, int height, int filled, std::string_view anchor, Visit&& visit) const;
    template <class Visit> bool visit_shapeless(int filled, Visit&& visit) const;
    // Cooking or fuel recipes for one item: those naming it, then those naming its groups.
    template <class Visit> bool visit_single(RecipeKind kind, std::string_view item, Visit&& visit) const;
    const Positions& tool_repairs() const { return tool_repairs_; }

    // Shaped, shapeless and cooking recipes making the item, in registration order.
    const Positions* making(std::string_view item) const;

private:
    template <class T> using NameMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

    struct ShapeBucket {
        NameMap<Positions> by_anchor;  // first used cell names an item
        Positions group_anchored;
    };
    struct SingleInputTable {
        NameMap<Positions> by_item;
        Positions by_group;
    };

    static std::optional<std::uint32_t> shape_key(int width, int height, int filled);
    template <class Visit> static bool visit_merged(const Positions* a, const Positions* b, Visit& visit);
    template <class T> static const T* find(const NameMap<T>& map, std::string_view name);
    void add(std::uint32_t position);

    std::vector<CompiledRecipe> recipes_;
    std::unordered_map<std::uint32_t, ShapeBucket> shaped_;
    std::vector<Positions> shapeless_;  // by number of cells
    SingleInputTable cooking_;
    SingleInputTable fuel_;
    Positions tool_repairs_;
    NameMap<Positions> by_output_;
};

// The index of one server's recipes, built on first use and again when recipes or aliases
// were added since.
class CraftIndexCache {
public:
    const CraftIndex& get(const Registry& registry);

private:
    std::optional<CraftIndex> index_;
    std::size_t recipe_count_ = 0;
    std::size_t alias_count_ = 0;
};

// ---- templates ----

template <class T> const T* CraftIndex::find(const NameMap<T>& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

template <class Visit> bool CraftIndex::visit_merged(const Positions* a, const Positions* b, Visit& visit) {
    static const Positions none;
    if (!a) a = &none;
    if (!b) b = &none;
    std::size_t i = 0, j = 0;
    while (i < a->size() || j < b->size()) {
        const bool take_a = j == b->size() || (i < a->size() && (*a)[i] < (*b)[j]);
        const auto position = take_a ? (*a)[i++] : (*b)[j++];
        if (visit(position)) return true;
    }
    return false;
}

template <class Visit>
bool CraftIndex::visit_shaped(int width, int height, int filled, std::string_view anchor, Visit&& visit) const {
    const auto key = shape_key(width, height, filled);
    if (!key) return false;
    auto it = shaped_.find(*key);
    if (it == shaped_.end()) return false;
    return visit_merged(find(it->second.by_anchor, anchor), &it->second.group_anchored, visit);
}

template <class Visit> bool CraftIndex::visit_shapeless(int filled, Visit&& visit) const {
    if (filled < 0 || static_cast<std::size_t>(filled) >= shapeless_.size()) return false;
    return visit_merged(&shapeless_[static_cast<std::size_t>(filled)], nullptr, visit);
}

template <class Visit> bool CraftIndex::visit_single(RecipeKind kind, std::string_view item, Visit&& visit) const {
    const auto& table = kind == RecipeKind::fuel ? fuel_ : cooking_;
    if (const auto* named = find(table.by_item, item)) {
        for (const auto position : *named) {
            if (visit(position)) return true;
        }
    }
    for (const auto position : table.by_group) {
        if (visit(position)) return true;
    }
    return false;
}

}  // namespace engine
