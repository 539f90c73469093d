// Stored players: whatever decodes must encode to a form that decodes to the same stored form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/objects/player_codec.hpp"
#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PlayerRecord player;
    player.name = "ann";
    if (!engine::decode_player(fuzz::text_of(data, size), player)) return 0;
    const std::string stored = engine::encode_player(player);
    engine::PlayerRecord again;
    again.name = "ann";
    if (!engine::decode_player(stored, again) || engine::encode_player(again) != stored) std::abort();
    return 0;
}
