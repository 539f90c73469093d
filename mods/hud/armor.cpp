// The armour glue: the armour level from the pieces the armour package says a player wears.
#include <algorithm>

#include "mods/hud/hud.hpp"
#include "outside/armour/armour.hpp"
#include "platform/objects.hpp"

namespace mods::hud_files {

namespace {
constexpr int level_per_piece = 4;  // five pieces fill the bar
}

void get_armor(platform::ObjectHandle player) {
    const std::string name = platform::object_player_name(player);
    const int worn = outside::armour_worn_count(name).value_or(0);
    hud().armor[name] = std::clamp(worn * level_per_piece, 0, 20);
}

}  // namespace mods::hud_files
