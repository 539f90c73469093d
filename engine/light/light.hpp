#pragma once
// The engine's light: kept in the param1 of the map's nodes and brought up to date with
// every change, so that reading it costs a lookup.
//
// Where light comes from: the open sky (15 by day, straight down through nodes that pass
// sunlight and sideways from there, one level lost a node), and node light sources (up to
// 14, one level lost a node). Space that is not loaded counts as open sky above the nodes
// below it: a block lit while the block above it is not loaded gets sunlight through its
// top wherever that is open. Chunks are generated whole, 80 nodes high, so this holds for
// generated ground. Light already computed stays when blocks around unload; a block that
// arrives later is fitted in with its neighbours.
//
// Blocks that arrive in the map (made, generated or read from the database) wait until
// light is next read or changed, and are then lit together; stored light is not trusted.
// A waiting block that arrived without any light has given none to its neighbours, so writes
// into it (node by node or by a buffer commit) need no light work until it is lit whole.
// Changes of light alone do not mark a block as changed.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/light/light_solver.hpp"
#include "engine/map/block_pos.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Server;
struct MapBlock;

// --- called by the map ---
// A block was put into the map; it is lit before light is next read or changed.
void light_block_arrived(Server& server, const MapBlock& block);
// The node at p was written (already in the map) over the given old content and param1. A
// node whose content stays, or becomes one that does the same to light, keeps its light
// whatever param1 was written; otherwise what depends on it is relit.
void light_node_written(Server& server, const NodePos& p, platform::ContentId old_content, std::uint8_t old_param1);
// The same, for a writer that holds the node's block and its index there.
void light_node_written(Server& server, MapBlock& block, int index, const NodePos& p, platform::ContentId old_content,
                        std::uint8_t old_param1);

// Lights every block that arrived since the last call. The chunk generator calls it once
// the chunk's blocks are written and its passes have run; everything else that reads light
// does so itself.
void settle_light(Server& server);
// Relights the loaded blocks given, whatever their light was (for code that filled blocks
// directly).
void relight_blocks(Server& server, const std::vector<BlockPos>& blocks);

// Light a node shows at a time of day (the world's time when none is given): nothing where
// not loaded. A node that does not let light in shows its own light source only.
std::optional<int> node_light(Server& server, const NodePos& p, std::optional<double> time_of_day);

// Commits a VoxelBuffer (engine::commit_region) and brings the world's light in order with
// what changed: nodes whose light cannot have changed keep it whatever the buffer held, the
// others and what depends on them are relit. A buffer whose loaded blocks all wait unlit is
// committed as it is; they are lit whole later.
void commit_region_lit(Server& server, platform::VoxelBuffer& buffer);

// Computes the light of the buffer's content (staged, or as loaded) by the rules above,
// counting the world's light around the buffer as it stands and sunlight from above it.
// Cells of blocks that are not loaded ("ignore") take no light and count as open space
// above the cells below them. Nodes that do not let light in keep their param1.
void compute_buffer_light(Server& server, platform::VoxelBuffer& buffer);

// What the last light job touched (for benchmarks and tests of its reach).
LightStats last_light_stats(Server& server);

}  // namespace engine
