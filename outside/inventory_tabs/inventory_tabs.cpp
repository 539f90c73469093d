#include "outside/inventory_tabs/inventory_tabs.hpp"

#include <map>

#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"

namespace outside {

namespace {

struct TabState {
    std::map<std::string, std::vector<TabButton>, std::less<>> buttons;  // by player name
};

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

} // namespace

void add_tab_button(platform::ObjectHandle player, std::string_view field, std::string_view caption) {
    const std::string name = platform::object_player_name(player);
    if (name.empty() || field.empty()) return;
    auto& list = state().buttons[name];
    for (const auto& b : list)
        if (b.field == field) return;
    list.push_back({std::string(field), std::string(caption)});
}

void show_tab_page(platform::ObjectHandle player, const platform::FormText& form) {
    if (platform::object_player_name(player).empty()) return;
    platform::set_inventory_form(player, form + button_row(tab_buttons(player)));
}

std::vector<TabButton> tab_buttons(platform::ObjectHandle player) {
    auto& all = state().buttons;
    auto it = all.find(platform::object_player_name(player));
    return it == all.end() ? std::vector<TabButton>{} : it->second;
}

} // namespace outside
