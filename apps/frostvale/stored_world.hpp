#pragma once
// What inspection verbs read of the stored world: blocks that are stored but not loaded, and
// players who are stored but not known in this run.
#include <optional>
#include <string_view>

#include "engine/objects/player_record.hpp"
#include "platform/geometry.hpp"

namespace engine {
class Server;
}

namespace console {

// Loads the stored blocks of the node box (corners in any order) that are not loaded, from
// storage only: nothing is generated.
void load_stored_blocks(engine::Server& server, const platform::Position& a, const platform::Position& b);

// The player as stored in the world; nothing when that player is not stored (or unreadable).
std::optional<engine::PlayerRecord> stored_player(engine::Server& server, std::string_view name);

}  // namespace console
