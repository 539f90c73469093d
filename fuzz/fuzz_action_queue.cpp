// The circuits' action queue file: read into a queue of its own, then each action it kept is run
// by the running game's queue as it would be after a restart.
#include <cstdint>

#include "fuzz/fuzz_file.hpp"
#include "fuzz/fuzz_game.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    const auto file = game.dir() / "zintra_actionqueue";
    fuzz::write_file(file, fuzz::text_of(data, size));
    mods::zintra::ActionQueue loaded;
    loaded.load(file);
    int run = 0;
    for (const auto& action : loaded.actions()) {
        if (++run > 8) break;
        mods::zintra::action_to_value(action);
        mods::zintra::zintra().queue.execute(action);
    }
    game.step(0.1);
    game.forget_blocks_beyond(512);
    fuzz::remove_files(game.dir(), "zintra_actionqueue");
    return 0;
}
