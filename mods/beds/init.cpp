#include "mods/beds/beds.hpp"

#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/settings.hpp"

namespace mods {

BedsTable& beds() { return platform::module_state<BedsTable>(); }

void load_beds() {
    beds();
    beds_files::nodes();
    beds_files::read_spawns();
    platform::on_world_saved(beds_files::write_spawns);
    beds_files::register_handlers();
    if (platform::read_setting("log_mods")) platform::write_log("action", "beds loaded");
}

}  // namespace mods
