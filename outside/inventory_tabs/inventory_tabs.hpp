#pragma once
// Stand-in for the inventory-tabs package: tab buttons on a player's inventory page.
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace outside {

struct TabButton {
    std::string field;
    std::string caption;
};

// A button on the player's inventory page whose press arrives as that field. A "main" field
// in any submission shows again the page the player had before the first tab page.
void add_tab_button(platform::ObjectHandle player, std::string_view field, std::string_view caption);
// Shows the form as the player's inventory page, with the player's tab buttons above it.
void show_tab_page(platform::ObjectHandle player, const platform::FormText& form);
std::vector<TabButton> tab_buttons(platform::ObjectHandle player);

}  // namespace outside
