/*
 * Looks the player up first, so zero means online and nullopt means absent.
 */
#include "outside/armour/armour.hpp"

#include "platform/objects.hpp"

namespace outside {

std::optional<int> armour_worn_count(std::string_view player_name) {
    if (!platform::find_player(player_name)) return std::nullopt;
    return 0;
}

}  // namespace outside
