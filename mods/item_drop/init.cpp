/*
 * Hooks item_drop into the platform: a pickup pass on every server step and the handler for a dug
 * node's drops, with a log entry when log_mods is set.
 */
#include "mods/item_drop/item_drop.hpp"
#include "platform/hooks.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/settings.hpp"

namespace mods {

void load_item_drop() {
    platform::on_server_step(item_drop_files::pickup_step);
    platform::set_node_drops_handler(item_drop_files::throw_out_drops);
    if (platform::read_setting("log_mods")) platform::write_log("action", "item_drop loaded");
}

}  // namespace mods
