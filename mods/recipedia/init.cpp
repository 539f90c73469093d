// The guide's tab button, and its answers to form submissions.
#include <charconv>
#include <optional>
#include <string>

#include "mods/recipedia/recipedia.hpp"
#include "outside/inventory_tabs/inventory_tabs.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"

namespace mods {

namespace {

using platform::ObjectHandle;

// The parse has to use up the whole text, so "12x", an empty text and a number too large for int
// all give nothing. A leading minus is accepted, which leaves range checks to the callers.
std::optional<int> whole_number(std::string_view text) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return n;
}

void show(ObjectHandle player, const std::string& name) {
    outside::show_tab_page(player, recipedia().guide_form(name));
}

// Each branch changes the player's GuideUser first and calls show afterwards, because guide_form
// builds the page from that stored state and not from the fields.
void answer(ObjectHandle player, const platform::FormFields& fields) {
    RecipediaTable& table = recipedia();
    const std::string name = platform::object_player_name(player);
    // This reference stays valid through show: guide_form looks up the same map, and std::map
    // doesn't move its entries.
    GuideUser& user = table.users[name];
    if (fields.count("recipedia")) {
        show(player, name);
        return;
    }
    auto& history = user.history;
    if (fields.count("recipedia_previous") && history.index > 1) {
        // `index` counts from 1, so the item shown is at index - 1. Stepping back from 3 gives
        // index 2 and shows list[1].
        --history.index;
        user.current_item = history.list[history.index - 1];
        show(player, name);
    } else if (fields.count("recipedia_next") && history.index < static_cast<int>(history.list.size())) {
        ++history.index;
        user.current_item = history.list[history.index - 1];
        show(player, name);
    }
    for (const auto& [field, value] : fields) {
        const std::string_view f = field;
        if (f.starts_with("recipedia:")) {
            const std::string item(f.substr(10));
            // A name without recipes leaves the current item and the history as they were.
            if (!table.crafts.count(item)) continue;
            user.current_item = item;
            // A new choice goes to the end even after stepping back: with A, B, C and index 1,
            // choosing D gives A, B, C, D and index 4.
            history.list.push_back(item);
            history.index = static_cast<int>(history.list.size());
            show(player, name);
        } else if (f.starts_with("recipedia_page:")) {
            const auto page = whole_number(f.substr(15));
            if (!page) continue;
            // The 24 matches page_size in guide_form.cpp. With 30 items the last page is 1, so a
            // request for page 5 lands there.
            const int last_page = static_cast<int>(table.itemlist.size()) / 24;
            user.page = std::clamp(*page, 0, last_page);
            show(player, name);
        } else if (f.starts_with("recipedia_alt:")) {
            const auto alt = whole_number(f.substr(14));
            if (!alt) continue;
            // Stored unchecked, since recipe_part caps it against the recipes of the item shown.
            user.alt = *alt;
            show(player, name);
        }
    }
}

}  // namespace

RecipediaTable& recipedia() { return platform::module_state<RecipediaTable>(); }

void load_recipedia() {
    recipedia();
    platform::on_player_join([](ObjectHandle player) { outside::add_tab_button(player, "recipedia", "Craft guide"); });
    platform::on_form_fields([](ObjectHandle player, const std::string&, const platform::FormFields& fields) {
        answer(player, fields);
        return false;
    });
}

}  // namespace mods
