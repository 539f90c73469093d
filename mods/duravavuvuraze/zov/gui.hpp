#pragma once
// The team forms shown to the player `name`: the panel's four tabs for a team and the flag board.
#include <string>

#include "platform/geometry.hpp"

namespace mods::zov_gui {

// The panel's tabs; each shows nothing while the team forms are off or the team does not exist.
void team_board(const std::string& name, const std::string& team);
void team_flags(const std::string& name, const std::string& team);
void team_dip(const std::string& name, const std::string& team);
void team_settings(const std::string& name, const std::string& team);
// The naming form of the flag at pos for its team's owner; its team's news for the other members.
void flag_board(const std::string& name, const platform::Position& pos);

}  // namespace mods::zov_gui
