// The guide page of one player: history buttons, the recipe shown, the item list and paging.
#include <algorithm>
#include <string>

#include "mods/recipedia/recipedia.hpp"

namespace mods {

namespace {

// Three rows of eight buttons. The page clamp in init.cpp divides by a literal 24, so the two have
// to change together.
constexpr int page_size = 24;

// The row comes in as text so that it can be fractional, such as "3.5", while the column is cut to
// a whole number.
std::string item_button(double x, const std::string& y, const std::string& item, const std::string& field) {
    return "item_image_button[" + std::to_string(static_cast<int>(x)) + "," + y + ";1,1;" + item + ";" + field + ";]";
}

// Counts recipes from 1 and caps `alt` at the number there are: alt 5 with three recipes shows the
// third and offers just the "^" button. A value below 1 returns before the lookup, which keeps
// entries[a - 1] in range.
std::string recipe_part(const std::vector<RecipeEntry>& entries, int alt, const std::string& item) {
    const int n = static_cast<int>(entries.size());
    const int a = std::min(alt, n);
    std::string form;
    if (a > 1) form += "button[7,0;1,1;recipedia_alt:" + std::to_string(a - 1) + ";^]";
    if (a < n) form += "button[7,2;1,1;recipedia_alt:" + std::to_string(a + 1) + ";v]";
    if (a < 1) return form;
    const RecipeEntry& entry = entries[a - 1];
    for (const auto& [cell, ingredient] : entry.items) {
        // Cells run from 1 along each row. With width 3, cell 5 gives x = 3 + 4 % 3 = 4 and y = 4
        // / 3 = 1. A width of 0 would divide by zero.
        const int x = 3 + (cell - 1) % entry.width, y = (cell - 1) / entry.width;
        form += item_button(x, std::to_string(y), ingredient, "recipedia:" + ingredient);
    }
    form += "image[6,2;1,1;recipedia_method_" + std::string(entry.type.text()) + ".png]";
    form += "image[6,1;1,1;recipedia_craft_arrow.png]";
    form += "item_image_button[7,1;1,1;" + item + ";;]";
    return form;
}

}  // namespace

platform::FormText RecipediaTable::guide_form(const std::string& player_name) {
    // Has to come before the reads of `crafts` and `itemlist` below.
    if (need_load_all) load_all();
    // A player not seen before gets a default entry here: no item, alt 1, page 0 and an empty
    // history.
    const GuideUser& user = users[player_name];
    std::string form = "size[8,7.5]button[0,0;2,.5;main;Back]";
    const int history_length = static_cast<int>(user.history.list.size());
    form += user.history.index > 1 ? "image_button[0,1;1,1;recipedia_previous.png;recipedia_previous;;false;false;"
                                     "recipedia_previous_press.png]"
                                   : "image[0,1;1,1;recipedia_previous_inactive.png]";
    form += user.history.index < history_length
                ? "image_button[1,1;1,1;recipedia_next.png;recipedia_next;;false;false;recipedia_next_press.png]"
                : "image[1,1;1,1;recipedia_next_inactive.png]";

    if (!user.current_item.empty()) {
        if (const auto entries = crafts.find(user.current_item); entries != crafts.end())
            form += recipe_part(entries->second, user.alt, user.current_item);
    }

    const int total = static_cast<int>(itemlist.size());
    // Clamping keeps the start inside the list: page 2 would start at 48, but with 30 items it
    // starts at 30 and the loop adds nothing.
    const int first = std::clamp(user.page * page_size, 0, total);
    int added = 0;
    for (int i = first; i < total && added < page_size; ++i, ++added) {
        const std::string row = std::to_string(added / 8 + 3) + ".5";
        form += item_button(added % 8, row, itemlist[i], "recipedia:" + itemlist[i]);
    }
    if (user.page > 0) form += "button[0,7;1,.5;recipedia_page:" + std::to_string(user.page - 1) + ";<<]";
    if (added == page_size) form += "button[1,7;1,.5;recipedia_page:" + std::to_string(user.page + 1) + ";>>]";
    // Pages are stored from 0 and shown from 1. With 30 items the total reads 30 / 24 + 1 = 2.
    form += "label[2,6.85;Page " + std::to_string(user.page + 1) + "/" + std::to_string(total / page_size + 1) + "]";
    return form;
}

}  // namespace mods
