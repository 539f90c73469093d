#pragma once
// Asking the server's protection test and reporting a refused change.
#include <string_view>

#include "platform/geometry.hpp"

namespace engine {

class Server;

// The test in place, run guarded: false when there is none, true (forbidden) when it failed.
bool is_protected_for(Server& server, const platform::Position& pos, std::string_view player_name);

// Logs at level "action" that the player tried to change the protected node at pos.
void report_protection_violation(Server& server, const platform::Position& pos, std::string_view player_name);

}  // namespace engine
