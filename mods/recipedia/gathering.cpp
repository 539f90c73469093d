// Gathering the recipes from the craft registry, groups expanded into their members.
#include <algorithm>

#include "mods/recipedia/recipedia.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/settings.hpp"

namespace mods {

// An item must be in every one of the comma-separated groups, not just one of them.
std::vector<std::string> RecipediaTable::items_in_group(const std::string& groups) const {
    const std::vector<std::string> wanted = platform::split_text(groups, ",");
    std::vector<std::string> members;
    for (const auto& [name, def] : platform::all_item_defs()) {
        const auto& item_def = def;  // a lambda cannot capture a structured binding in clang 14
        const bool in_all = std::all_of(wanted.begin(), wanted.end(),
                                        [&](const std::string& group) { return item_def->groups.has(group); });
        if (in_all) members.push_back(name);
    }
    return members;
}

// Replaces the first group cell not yet chosen by each member in turn and calls itself with a copy
// of the recipe; a call that finds no such cell left stores the recipe. A group without members
// therefore stores nothing.
void RecipediaTable::add_craft(RecipeEntry recipe, const std::string& output,
                               std::map<std::string, std::string>& chosen) {
    if (platform::item_group_rating(output, "not_in_craft_guide") > 0) return;
    if (recipe.items.empty()) return;
    constexpr std::string_view group_prefix = "group:";
    for (auto& [cell, item] : recipe.items) {
        if (!item.starts_with(group_prefix)) continue;
        const std::string group = item.substr(group_prefix.size());
        // Cells of the same group share one member: a recipe of three "group:wood" cells and a
        // group of four members gives four recipes, not sixty-four.
        if (const auto member = chosen.find(group); member != chosen.end()) {
            item = member->second;
            continue;
        }
        for (const std::string& member : items_in_group(group)) {
            chosen[group] = member;
            add_craft(recipe, output, chosen);
        }
        // The nested calls have done the storing; this copy still holds the group's name and must
        // not be stored.
        return;
    }
    if (recipe.width == 0) recipe.width = 3;
    crafts[output].push_back(std::move(recipe));
}

void RecipediaTable::load_crafts(const std::string& name) {
    // Emptied first so that loading an item again does not double its recipes.
    crafts[name].clear();
    if (const auto recipes = platform::craft_recipes_for(name)) {
        for (const platform::CraftRecipeListing& listing : *recipes) {
            if (listing.items.empty()) continue;
            // Starts empty for each listing, so a member chosen for one recipe does not bind the
            // next.
            std::map<std::string, std::string> chosen;
            add_craft(RecipeEntry{listing.width, listing.kind, listing.items}, name, chosen);
        }
    }
    // The lookups above create an entry even for an item without recipes, so it is removed again
    // and the name stays out of itemlist.
    if (crafts[name].empty()) crafts.erase(name);
    else itemlist.push_back(name);
}

void RecipediaTable::load_all() {
    platform::console_line("Loading all crafts, this may take some time...");
    for (const auto& [name, def] : platform::all_item_defs())
        if (!name.empty()) load_crafts(name);
    std::sort(itemlist.begin(), itemlist.end());
    need_load_all = false;
    platform::console_line("All crafts loaded !");
}

}  // namespace mods
