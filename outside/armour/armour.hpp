#pragma once
// Stand-in for the armour package: how many armour pieces a player wears.
#include <optional>
#include <string_view>

namespace outside {

// Nothing for a player who is not online; no piece is ever worn here.
std::optional<int> armour_worn_count(std::string_view player_name);

}  // namespace outside
