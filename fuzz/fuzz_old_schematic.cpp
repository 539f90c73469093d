// Schematics in the old table format, read and placed into the running game.
#include <cstdint>

#include "fuzz/fuzz_game.hpp"
#include "mods/plotwright/old_schematic.hpp"
#include "mods/plotwright/plotwright.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    const auto text = fuzz::text_of(data, size);
    mods::plotwright_parts::read_old_schematic(text);
    const platform::Position origin{0, 20, 0};
    mods::PlotwrightTable::deserialize_old(origin, text);
    game.step(0.1);
    game.forget_blocks_beyond(512);
    return 0;
}
