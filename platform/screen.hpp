#pragma once
// The player's screen: forms, the inventory page, HUD elements and the hotbar. For a handle or
// name that is no online player these do nothing and read empty (an element id of 0).
#include <string>
#include <string_view>

#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace platform {

// Takes the place of any form the player has open.
void show_form(std::string_view player_name, std::string_view form_name, const FormText& form);
// A typed text made safe inside a form element: brackets, ";", "," and "$" (no ${key} is
// filled in it) stay literal.
std::string escape_form_text(std::string_view text);
void set_inventory_form(ObjectHandle player, const FormText& form);
FormText inventory_form(ObjectHandle player);
// Ids count from 1 for each player and are not reused.
HudElementId hud_add_element(ObjectHandle player, const HudElementSpec& spec);
// Nothing for an element the player does not have; a direction that is not a whole number is
// refused with an error in the log.
void hud_change_element(ObjectHandle player, HudElementId id, HudField field, std::string_view value);
void hud_change_element(ObjectHandle player, HudElementId id, HudField field, int value);
// Nothing for an element the player does not have.
void hud_remove_element(ObjectHandle player, HudElementId id);
void hud_set_builtin_flags(ObjectHandle player, const HudFlags& flags);
void set_hotbar_image(ObjectHandle player, const TextureSpec& image);
void set_hotbar_selected_image(ObjectHandle player, const TextureSpec& image);
// Always true here.
bool has_scalable_statbars();

}  // namespace platform
