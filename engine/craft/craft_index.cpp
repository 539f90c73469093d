/*
 * Compiles the registered recipes, sorts them into trying order and files each one's position in a
 * table for its kind, so that a query visits only plausible candidates. Positions are indexes into
 * recipes_, so the sort has to be finished before add() runs. CraftIndexCache holds one such index
 * and replaces it as a whole.
 */
#include "engine/craft/craft_index.hpp"

#include <algorithm>

#include "engine/content/registry.hpp"

namespace engine {

CraftIndex::CraftIndex(const Registry& registry) {
    const auto& registered = registry.craft_recipes();
    for (std::size_t i = 0; i < registered.size(); ++i) {
        // Recipes that do not compile leave no gap, so a position can differ from the registered
        // number, which is kept in source.
        if (auto compiled = compile_recipe(registry, registered[i], i)) recipes_.push_back(std::move(*compiled));
    }
    // Stability keeps registration order within each of the two halves.
    std::stable_sort(recipes_.begin(), recipes_.end(),
                     [](const CompiledRecipe& a, const CompiledRecipe& b) { return !a.uses_groups && b.uses_groups; });
    for (std::uint32_t position = 0; position < recipes_.size(); ++position) add(position);
    for (auto& [name, positions] : by_output_) {
        // Positions were added in trying order. If recipe 0 names a group and recipe 1 only items,
        // they sit at positions 1 and 0, and this puts them back as {1, 0}.
        std::sort(positions.begin(), positions.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return recipes_[a].source < recipes_[b].source; });
    }
}

// Packs one byte per number: 3 by 2 with 4 filled is 0x030204. Values above 255 would spill into
// the next field, so they get no key.
std::optional<std::uint32_t> CraftIndex::shape_key(int width, int height, int filled) {
    const auto fits = [](int v) { return v > 0 && v < 256; };
    if (!fits(width) || !fits(height) || !fits(filled)) return std::nullopt;
    return static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height) << 8 |
           static_cast<std::uint32_t>(filled);
}

void CraftIndex::add(std::uint32_t position) {
    const auto& r = recipes_[position];
    switch (r.kind) {
        case RecipeKind::shaped: {
            const auto key = shape_key(r.width, r.height, r.filled);
            if (!key) return;
            auto& bucket = shaped_[*key];
            const auto& anchor = r.anchor();
            // A group has no single item name to look up, so these go in a separate list that
            // visit_shaped() merges in by position.
            if (anchor.is_group()) bucket.group_anchored.push_back(position);
            else bucket.by_anchor[anchor.item].push_back(position);
            break;
        }
        case RecipeKind::shapeless: {
            const auto count = static_cast<std::size_t>(r.filled);
            // The cell count is the index, so a recipe of 4 cells needs slots 0 to 4.
            if (shapeless_.size() <= count) shapeless_.resize(count + 1);
            shapeless_[count].push_back(position);
            break;
        }
        case RecipeKind::cooking:
        case RecipeKind::fuel: {
            auto& table = r.kind == RecipeKind::fuel ? fuel_ : cooking_;
            const auto& input = r.cells.front();
            if (input.is_group()) table.by_group.push_back(position);
            else table.by_item[input.item].push_back(position);
            break;
        }
        case RecipeKind::toolrepair: tool_repairs_.push_back(position); break;
    }
    if (!r.output.empty()) by_output_[r.output.name].push_back(position);
}

const CraftIndex::Positions* CraftIndex::making(std::string_view item) const { return find(by_output_, item); }

const CraftIndex& CraftIndexCache::get(const Registry& registry) {
    const auto recipes = registry.craft_recipes().size();
    const auto aliases = registry.aliases().size();
    // Added recipes or aliases show as changed counts; aliases matter because names are resolved
    // at compile time. Rebuilding destroys the old index, so references and pointers taken from it
    // must not be kept across calls.
    if (!index_ || recipes != recipe_count_ || aliases != alias_count_) {
        index_.emplace(registry);
        recipe_count_ = recipes;
        alias_count_ = aliases;
    }
    return *index_;
}

}  // namespace engine
