// The winter settings file, read as the game reads it at start.
#include <cstdint>

#include "fuzz/fuzz_file.hpp"
#include "fuzz/fuzz_game.hpp"
#include "mods/snow/src/util_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    const auto file = game.dir() / "winter-config.txt";
    fuzz::write_file(file, fuzz::text_of(data, size));
    mods::snow_util::loadConfig(file);
    mods::snow_util::convert_value(fuzz::text_of(data, size));
    fuzz::remove_files(game.dir(), "winter-config.txt");
    return 0;
}
