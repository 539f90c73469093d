/*
 * Puts a land test in front of the protection test in force at load: nodes in another team's area
 * are refused with a chat line, and all other cases go to the earlier test.
 */
#include "mods/duravavuvuraze/zov_protect/zov_protect.hpp"

#include <string>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/protection.hpp"

namespace mods {

void load_zov_protect() {
    platform::ProtectionTest previous = platform::protection_test();
    platform::set_protection_test([previous](const platform::Position& pos, std::string_view name) {
        ZovTable& z = zov();
        const auto owner = z.area.get_area(pos);
        if (!owner) return previous(pos, name);
        const std::string player(name);
        // A name without a player record fails this check too, so it is refused on owned land.
        if (const auto* record = z.player(player); record && record->team == *owner) return previous(pos, name);
        platform::send_chat_to_player(player, "You cannot dig on team " + *owner + "'s land");
        return true;
    });
}

}  // namespace mods
