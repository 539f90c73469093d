#pragma once
// The team name in the team's colour at the top right of each player's screen.
#include "platform/objects_records.hpp"

namespace mods::zov_hud {

// Shows or refreshes the player's team name; nothing for a player without a team.
void update(platform::ObjectHandle player);

}  // namespace mods::zov_hud
