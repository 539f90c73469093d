// The team file, loaded into the running game's team table.
#include <cstdint>

#include "fuzz/fuzz_file.hpp"
#include "fuzz/fuzz_game.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    fuzz::write_file(game.dir() / "zov.txt", fuzz::text_of(data, size));
    mods::zov().load();
    mods::zov().file_text();
    game.step(0.1);
    fuzz::remove_files(game.dir(), "zov.txt");
    return 0;
}
