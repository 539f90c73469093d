// Console lines: each input is a few lines run by the console of the running game. Lines that
// only cost time in proportion to a number they name (stepping, emerging) or end the run are
// left out, so that each input's work stays bounded.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_game.hpp"

namespace {

bool bounded(std::string_view line) {
    constexpr std::array<std::string_view, 4> unbounded{"step", "emerge", "shutdown", "save"};
    for (std::string_view verb : unbounded)
        if (line.find(verb) != std::string_view::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    static const bool ready = [&] {
        game.must_run("join ann");
        game.must_run("grant ann server");
        return true;
    }();
    (void)ready;
    std::string_view text = fuzz::text_of(data, size);
    for (int n = 0; n < 16 && !text.empty(); ++n) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.size() <= 512 && bounded(line)) game.console().run_line(line);
    }
    game.step(0.1);
    game.forget_blocks_beyond(1024);
    return 0;
}
