#pragma once
// Moving the world between the running server and its database.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/map/block_pos.hpp"

namespace engine {

class Server;
struct PlayerRecord;

// Reads the seed, game time and time of day. A new world gets its seed from the setting
// `fixed_map_seed`, else a random one, and stores it at once.
void load_world_state(Server& server);

// Writes every changed block, every known player and the world's clock in one transaction,
// then runs the world-saved handlers (the game's own files). False (reported) when it could
// not be written, the stored world then as it was and every change still to be written; true
// without a write for a world run without storage.
bool save_world(Server& server);
// The same with only the blocks items can have moved to or from (MapBlock::goes_with_players):
// the first share of a periodic save.
bool save_players_and_their_blocks(Server& server);

// Writes every block changed since the last save, in one transaction.
void save_changed_blocks(Server& server);
// Writes those of `blocks` that are still changed, in one transaction.
void save_blocks_still_changed(Server& server, std::span<const BlockPos> blocks);

// Fills the record of `player.name` from the database; false for a player not stored or
// stored unreadably (reported; that row is then never written over).
bool load_player(Server& server, PlayerRecord& player);

// The seed a `fixed_map_seed` text names: a whole number as itself, other text hashed.
std::uint64_t seed_from_text(std::string_view text);

}  // namespace engine
