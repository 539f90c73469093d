#pragma once
// Forms kept in node metadata, as a right-click opens them.
#include "platform/geometry.hpp"

namespace engine {

class Server;
struct PlayerRecord;

// Opens the form kept under the node's "form" key on the player's screen as that node's form,
// each ${key} in it replaced by the node's text under that key, made safe for the form.
// False (nothing opened) when the node keeps no form.
bool open_node_form(Server& server, PlayerRecord& player, const platform::Position& pos);

}  // namespace engine
