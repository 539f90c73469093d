#pragma once
// Stand-in for the player-skin package: the skins players may choose from.
#include <string>
#include <string_view>
#include <vector>

namespace outside {

void add_player_skin(std::string_view skin_name);
std::vector<std::string> player_skins();

}  // namespace outside
