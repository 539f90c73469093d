#pragma once
// A node's whole metadata, its fields and lists, taken out of the map and put back.
#include "platform/geometry.hpp"
#include "platform/storage_records.hpp"

namespace engine {

class Server;

// Empty where the node has no metadata, is not loaded or lies outside the world.
platform::NodeMetaSnapshot export_node_meta(Server& server, const platform::Position& pos);
// Replaces the node's metadata with the snapshot (fields with empty text left out); an empty
// snapshot erases it. Nothing happens where the node is not loaded.
void import_node_meta(Server& server, const platform::Position& pos, const platform::NodeMetaSnapshot& snapshot);

}  // namespace engine
