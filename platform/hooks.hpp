#pragma once
// The engine's events. Handlers of one hook run in registration order; a handler registered
// while the game runs joins at the end. An empty handler is not registered.
#include <functional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"
#include "platform/stack.hpp"
#include "platform/world_records.hpp"

namespace platform {

void on_server_step(std::function<void(double dtime)> handler);
void on_new_player(std::function<void(ObjectHandle player)> handler);
void on_player_join(std::function<void(ObjectHandle player)> handler);
void on_player_leave(std::function<void(ObjectHandle player)> handler);
void on_player_death(std::function<void(ObjectHandle player)> handler);
// true = this handler has placed the player.
void on_player_respawn(std::function<bool(ObjectHandle player)> handler);
// true = the placed item is not taken from the placer's stack.
void on_node_placed(std::function<bool(const Position&, const NodeRecord& new_node, ObjectHandle placer,
                                       const NodeRecord& old_node, const StackValue& stack)>
                        handler);
void on_node_dug(std::function<void(const Position&, const NodeRecord& old_node, ObjectHandle digger)> handler);
void on_node_punched(std::function<void(const Position&, const NodeRecord&, ObjectHandle puncher)> handler);
// true = handled: later handlers are not called.
void on_form_fields(std::function<bool(ObjectHandle player, const std::string& form_name, const FormFields&)> handler);
void on_chunk_generated(std::function<void(const Position& min, const Position& max, std::uint64_t seed)> handler);
// A chunk pass on the new chunk's nodes in a buffer, before the chunk is lit (it is lit once,
// after every pass): `chunk` holds min..max loaded as the passes before left it.
// The pass stages its changes (set_content_ids) and does not commit: what it staged is written
// back when it returns, as commit_region writes it. Runs among the on_chunk_generated handlers
// in registration order.
void on_chunk_generated_in_buffer(
    std::function<void(VoxelBuffer& chunk, const Position& min, const Position& max, std::uint64_t seed)> handler);
void on_mapgen_init(std::function<void(const MapGeneratorParams&)> handler);
void on_shutdown(std::function<void()> handler);
// Runs right after each save of the world has been stored: the game writes its own world files then.
void on_world_saved(std::function<void()> handler);

// Always true here.
bool has_mapgen_init_hook();

}  // namespace platform
