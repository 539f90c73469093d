#pragma once
// The standard dig of a node, by a player or by the world. The server must be the active one.
#include "platform/definitions.hpp"

namespace engine {

class Server;

// How a dig went: the node dug, or why it stays.
enum class DigResult { dug, not_loaded, not_diggable, refused_by_node, protected_, wrong_tool, own_dig_action };

// A player's dig action at a position: the node type's on_dig when it has one (answered
// `own_dig_action`), else standard_dig.
DigResult dig_by_player(Server& server, const platform::Position& pos, platform::ObjectHandle player);
// The same with no digger.
void dig_as_world(Server& server, const platform::Position& pos);

// Nothing happens when the node type is not diggable, its allow_dig answers false, or, for a
// player, the position is protected or neither the wielded tool nor the bare hand digs the node.
// Otherwise the tool wears, the drops are handed out, the node is cleared, then on_dug (with the
// metadata the node had) and the on_node_dug handlers run.
DigResult standard_dig(Server& server, const platform::Position& pos, const platform::NodeRecord& node,
                       platform::ObjectHandle digger);

}  // namespace engine
