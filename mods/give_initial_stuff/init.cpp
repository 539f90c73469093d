/*
 * Registers a hook that fills a new player's "main" list with six starter items; a number after an
 * item name is its count, as in 99 torches.
 */
#include "mods/give_initial_stuff/give_initial_stuff.hpp"

#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods {

void load_give_initial_stuff() {
    platform::on_new_player([](platform::ObjectHandle player) {
        // Read for each new player, not once at load; an unset setting counts as off.
        if (!platform::read_setting_bool("give_initial_stuff").value_or(false)) return;
        platform::write_log("action", "Giving initial stuff to player " + platform::object_player_name(player));
        const auto inv = platform::player_inventory(player);
        if (!inv) return;
        for (const char* item : {"default:sword_steel", "default:pick_steel", "default:torch 99", "default:axe_steel",
                                 "default:shovel_steel", "default:cobble 99"})
            platform::add_to_list(*inv, "main", item);
    });
}

}  // namespace mods
