#pragma once
// The engine's entity for a node that fell from its place: it carries the node record, falls,
// and on landing writes the node into the cell where it stops, or drops it as an item when
// that cell is taken.
#include <optional>
#include <string>
#include <string_view>

#include "engine/map/block_pos.hpp"
#include "platform/definitions.hpp"

namespace engine {

class Server;

// "__builtin:falling_node"
const std::string& falling_node_entity_name();

// Defines the entity type unless something already has; the server does it when it starts.
void define_falling_node_type(Server& server);

// The node a falling-node instance carries; nullptr for other instances.
const platform::NodeRecord* falling_node_of(const platform::EntityInstance& instance);

// The saved text is "<name> <param1> <param2>".
std::string falling_node_text(const platform::NodeRecord& node);
std::optional<platform::NodeRecord> parse_falling_node_text(std::string_view text);

// Takes the node away from its cell and starts it falling.
platform::ObjectHandle start_falling(Server& server, const NodePos& pos);

}  // namespace engine
