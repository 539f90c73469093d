#pragma once
// The stored form of a player: position, look, health, breath, inventory lists, privileges and
// the game time the player was last seen.
#include <string>
#include <string_view>

#include "engine/objects/player_record.hpp"

namespace engine {

std::string encode_player(const PlayerRecord& player);

// Fills the stored fields of `player` from `data`. Data that is truncated, of another version
// or out of range gives false and leaves `player` as it was.
bool decode_player(std::string_view data, PlayerRecord& player);

}  // namespace engine
