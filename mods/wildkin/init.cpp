/*
 * Gives access to the package's shared table and runs its set-up, building the horse tables before
 * kinds() registers them.
 */
#include "mods/wildkin/wildkin.hpp"

#include "platform/module.hpp"
#include "platform/settings.hpp"

namespace mods {

WildkinTable& wildkin() { return platform::module_state<WildkinTable>(); }

void load_wildkin() {
    wildkin_files::api();
    wildkin_files::beehive();
    wildkin_files::horse_tables();
    wildkin_files::kinds();
    if (platform::read_setting("log_mods")) platform::write_log("action", "wildkin loaded");
}

}  // namespace mods
