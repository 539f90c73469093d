/*
 * Loads the HUD around one shared HudTable: layout fills the constants first, because the choices
 * made after it, such as whether food is loaded, read them.
 */
#include "mods/hud/hud.hpp"

#include "platform/module.hpp"
#include "platform/settings.hpp"

namespace mods {

HudTable& hud() { return platform::module_state<HudTable>(); }

// An unset setting counts as damage on.
bool damage_enabled() { return platform::read_setting_bool("enable_damage").value_or(true); }

void load_hud() {
    hud();  // the table and its empty per-player tables
    hud_files::layout();
    hud_files::read_conf();
    if (hud().constants.HUD_ENABLE_HUNGER) hud_files::food();
    hud_files::hunger();
    hud_files::bars();
    hud_files::step();
}

}  // namespace mods
