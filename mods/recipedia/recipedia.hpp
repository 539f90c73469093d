#pragma once
// The crafting guide: a page of the inventory listing every item that has a recipe, showing a
// chosen item's recipes one at a time, with ingredients that lead to their own recipes and a
// history to step back and ahead through. Recipes are gathered at the first page build.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/craft_records.hpp"
#include "platform/screen_records.hpp"

namespace mods {

struct RecipeEntry {
    int width = 0;  // cells per row, 1..3
    platform::CraftListingKind type;
    std::map<int, std::string> items;  // cell 1..9 -> item name
};

struct GuideHistory {
    int index = 0;  // position of the shown item in `list`, 0 before the first choice
    std::vector<std::string> list;
};

struct GuideUser {
    std::string current_item;
    int alt = 1;
    int page = 0;
    GuideHistory history;
};

struct RecipediaTable {
    std::map<std::string, std::vector<RecipeEntry>> crafts;
    std::vector<std::string> itemlist;
    bool need_load_all = true;
    std::map<std::string, GuideUser> users;

    // Defined items with an entry in every group named (groups joined by ","), in name order.
    std::vector<std::string> items_in_group(const std::string& groups) const;
    // Stores an entry for the output, one per member of each group ingredient; `chosen` holds
    // the member shown for each group so far and is shared through the whole expansion.
    void add_craft(RecipeEntry recipe, const std::string& output, std::map<std::string, std::string>& chosen);
    void load_crafts(const std::string& name);
    void load_all();
    platform::FormText guide_form(const std::string& player_name);
};

RecipediaTable& recipedia();

void load_recipedia();

}  // namespace mods
