#pragma once
// Reading and writing whole nodes of a server's map by position, with the node types' removal
// and creation callbacks: what the platform's node operations do, for every layer above the map.
#include <optional>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"

namespace engine {

class Server;

// "ignore" where the node is not loaded or lies outside the world.
platform::NodeRecord read_node(Server& server, const platform::Position& pos);
std::optional<platform::NodeRecord> read_node_if_loaded(Server& server, const platform::Position& pos);
// Replaces a loaded node, running the old type's removal callbacks and the new type's creation
// callback; its metadata and timer go. Nothing happens, and false is answered, where the node is
// not loaded, for an empty name or "ignore", or when a removal callback unloaded its block.
bool write_node(Server& server, const platform::Position& pos, const platform::NodeRecord& node);
// Writes air the same way, without a creation callback.
void clear_node(Server& server, const platform::Position& pos);

}  // namespace engine
