// Schematics in the current line format, placed into the running game and the area cleared after.
#include <cstdint>

#include "fuzz/fuzz_game.hpp"
#include "mods/plotwright/plotwright.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    const platform::Position origin{0, 20, 0};
    mods::PlotwrightTable::deserialize(origin, fuzz::text_of(data, size));
    game.step(0.1);
    game.forget_blocks_beyond(512);
    return 0;
}
