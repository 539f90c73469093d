#pragma once
// Nodes that need support: "falling_node" nodes fall when the node below them is not walkable,
// "attached_node" nodes are dug by the world when the node they hang on or stand on is not.
// Unloaded space holds everything up.
#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"

namespace engine {

class Server;

// Tests the node and its six neighbours, and the neighbours of every node that falls or drops
// on the way. A call made while one runs (from a node callback) joins the running one.
void update_nodes_around(Server& server, const NodePos& pos);
// The same at a position; nothing for one outside the world.
void update_nodes_around(Server& server, const platform::Position& pos);

// The node the "attached_node" node at `pos` with that param2 rests on.
NodePos attached_support(const NodePos& pos, bool wallmounted, int param2);

}  // namespace engine
