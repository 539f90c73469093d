// The bars' layout and the tick and exhaustion constants.
#include "mods/hud/hud.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"

namespace mods::hud_files {

void layout() {
    HudConstants& c = hud().constants;
    // Both branches set the same four positions and offsets, so a bar added to one needs its place
    // in the other as well.
    if (platform::has_scalable_statbars()) {
        c.HUD_SIZE = platform::Vector2{24, 24};
        c.HUD_HEALTH_POS = c.HUD_HUNGER_POS = c.HUD_AIR_POS = c.HUD_ARMOR_POS = {0.5, 1};
        c.HUD_HEALTH_OFFSET = {-262, -87};
        c.HUD_HUNGER_OFFSET = {15, -87};
        c.HUD_AIR_OFFSET = {15, -110};
        c.HUD_ARMOR_OFFSET = {-262, -110};
    } else {
        // No size is given where the bars cannot be scaled.
        c.HUD_SIZE.reset();
        c.HUD_HEALTH_POS = c.HUD_HUNGER_POS = c.HUD_AIR_POS = c.HUD_ARMOR_POS = {0.5, 0.9};
        c.HUD_HEALTH_OFFSET = {-175, 2};
        c.HUD_HUNGER_OFFSET = {15, 2};
        c.HUD_AIR_OFFSET = {15, -15};
        c.HUD_ARMOR_OFFSET = {-175, -15};
    }
    c.HUD_TICK = 0.1;
    c.HUD_HUNGER_TICK = 800;
    // Weights added to a player's exhaustion sum, which costs a hunger point once it passes
    // HUD_HUNGER_EXHAUST_LVL. From 0 that takes 54 digs, 161 placings or 534 HUD passes with a
    // movement key held (534 * 0.3 = 160.2).
    c.HUD_HUNGER_EXHAUST_DIG = 3;
    c.HUD_HUNGER_EXHAUST_PLACE = 1;
    c.HUD_HUNGER_EXHAUST_MOVE = 0.3;
    c.HUD_HUNGER_EXHAUST_LVL = 160;
    const auto hunger_setting = platform::read_setting_bool("hud_hunger_enable");
    // An explicit setting wins, even when it is false; only an unset one follows the damage
    // setting.
    c.HUD_ENABLE_HUNGER = hunger_setting ? *hunger_setting : damage_enabled();
    c.HUD_SHOW_ARMOR = platform::module_dir("armour").has_value();
}

}  // namespace mods::hud_files
