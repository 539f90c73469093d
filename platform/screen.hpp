#pragma once
// The player's screen: forms, the inventory page, HUD elements and the hotbar.
#include <string>
#include <string_view>

#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace platform {

void show_form(std::string_view player_name, std::string_view form_name, const FormText& form);
// A typed text made safe inside a form element: brackets, ";", "," and "$" (no ${key} is
// filled in it) stay literal.
std::string escape_form_text(std::string_view text);
void set_inventory_form(ObjectHandle player, const FormText& form);
FormText inventory_form(ObjectHandle player);
HudElementId hud_add_element(ObjectHandle player, const HudElementSpec& spec);
void hud_change_element(ObjectHandle player, HudElementId id, HudField field, std::string_view value);
void hud_change_element(ObjectHandle player, HudElementId id, HudField field, int value);
void hud_remove_element(ObjectHandle player, HudElementId id);
void hud_set_builtin_flags(ObjectHandle player, const HudFlags& flags);
void set_hotbar_image(ObjectHandle player, const TextureSpec& image);
void set_hotbar_selected_image(ObjectHandle player, const TextureSpec& image);
bool has_scalable_statbars();

} // namespace platform
