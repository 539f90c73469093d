#include "outside/inventory_tabs/inventory_tabs.hpp"

#include <algorithm>
#include <map>

#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"

namespace outside {

namespace {

// By player name: the tab buttons, the page shown before the first tab page (the main page)
// and the tab page last shown.
struct TabState {
    std::map<std::string, std::vector<TabButton>, std::less<>> buttons;
    std::map<std::string, platform::FormText, std::less<>> main_page;
    std::map<std::string, platform::FormText, std::less<>> tab_page;
    bool answers_main = false;
};

constexpr const char* own_main_page =
    "size[8,8.5]list[current_player;main;0,4.5;8,4;]list[current_player;craft;2,0.5;3,3;]"
    "list[current_player;craftpreview;6,1.5;1,1;]";

TabState& state() { return platform::module_state<TabState>(); }

std::string button_row(const std::vector<TabButton>& buttons) {
    std::string row;
    double x = 0;
    for (const auto& b : buttons) {
        row += "button[" + std::to_string(static_cast<int>(x)) + ",-1;2,0.5;" + platform::escape_form_text(b.field) +
               ";" + platform::escape_form_text(b.caption) + "]";
        x += 2;
    }
    return row;
}

// The "main" field of any submission shows the player's main page again.
void answer_main_button() {
    if (state().answers_main) return;
    state().answers_main = true;
    platform::on_form_fields([](platform::ObjectHandle player, const std::string&, const platform::FormFields& fields) {
        if (!fields.count("main")) return false;
        const auto& pages = state().main_page;
        const auto page = pages.find(platform::object_player_name(player));
        if (page != pages.end()) platform::set_inventory_form(player, page->second);
        return false;
    });
}

}  // namespace

void add_tab_button(platform::ObjectHandle player, std::string_view field, std::string_view caption) {
    const std::string name = platform::object_player_name(player);
    if (name.empty() || field.empty()) return;
    auto& list = state().buttons[name];
    const bool known = std::any_of(list.begin(), list.end(), [&](const TabButton& b) { return b.field == field; });
    if (!known) list.push_back({std::string(field), std::string(caption)});
    answer_main_button();
    // A player joining again starts with an empty page: the main page is set again for them.
    // While the game sets no page of its own, the package's main page (the player's lists and
    // craft grid) carries the buttons.
    const platform::FormText current = platform::inventory_form(player);
    auto& main_page = state().main_page[name];
    if (current.empty() || current == main_page) {
        main_page = std::string(own_main_page) + button_row(list);
        platform::set_inventory_form(player, main_page);
    }
}

void show_tab_page(platform::ObjectHandle player, const platform::FormText& form) {
    const std::string name = platform::object_player_name(player);
    if (name.empty()) return;
    const platform::FormText current = platform::inventory_form(player);
    if (current != state().tab_page[name]) state().main_page[name] = current;
    const platform::FormText page = form + button_row(tab_buttons(player));
    platform::set_inventory_form(player, page);
    state().tab_page[name] = page;
}

std::vector<TabButton> tab_buttons(platform::ObjectHandle player) {
    auto& all = state().buttons;
    auto it = all.find(platform::object_player_name(player));
    return it == all.end() ? std::vector<TabButton>{} : it->second;
}

}  // namespace outside
