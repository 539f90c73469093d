/*
 * Turns the compiled recipes that produce an item into plain listing records. The item name is
 * resolved first, the index then gives the positions of the recipes making it, and each recipe is
 * copied into a listing of its own, in the order of those positions.
 */
#include "engine/craft/craft_listing.hpp"

#include "engine/content/registry.hpp"
#include "engine/craft/craft_index.hpp"
#include "engine/util/itemstring.hpp"

namespace engine {

namespace {

platform::CraftRecipeListing listing_of(const CompiledRecipe& recipe) {
    platform::CraftRecipeListing listing;
    listing.kind =
        recipe.kind == RecipeKind::cooking ? platform::CraftListingKind::cooking : platform::CraftListingKind::normal;
    listing.width = recipe.kind == RecipeKind::shaped ? recipe.width : recipe.kind == RecipeKind::cooking ? 1 : 0;
    for (std::size_t i = 0; i < recipe.cells.size(); ++i) {
        // Empty cells are left out but still use up their number, so a 2 by 2 pattern with its
        // second cell empty lists items 1, 3 and 4.
        if (!recipe.cells[i].empty()) listing.items.emplace(static_cast<int>(i) + 1, recipe.cells[i].text);
    }
    listing.output = format_itemstring(recipe.output);
    return listing;
}

}  // namespace

std::optional<std::vector<platform::CraftRecipeListing>> recipes_making(const Registry& registry,
                                                                        const CraftIndex& index,
                                                                        std::string_view item_name) {
    const auto name = registry.resolve(item_name);
    const auto* positions = name.empty() ? nullptr : index.making(name);
    // A missing entry and an empty one both count as no recipe, so a caller that gets a vector can
    // rely on it having an element.
    if (!positions || positions->empty()) return std::nullopt;
    std::vector<platform::CraftRecipeListing> listings;
    listings.reserve(positions->size());
    for (const auto position : *positions) listings.push_back(listing_of(index.recipe(position)));
    return listings;
}

}  // namespace engine
