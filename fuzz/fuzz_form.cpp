// Form submissions: the input's first byte picks a form that a player of the running game opens
// (a sign's, a chest's, the two controllers', the winter settings menu, the inventory page);
// the rest of it is the submitted fields, as the console's `form` line takes them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    static const bool ready = [&] {
        for (const char* line : {"join ann", "grant ann server", "emerge -8 8 -8 8 16 8",
                                 "setnode 0 10 0 default:stone", "ann at 2 11.5 2", "ann wield 8"})
            game.must_run(line);
        return true;
    }();
    (void)ready;
    constexpr std::array<std::string_view, 6> openers{
        "setnode 1 10 0 default:sign_wall\nann place 1 10 0 +y",
        "setnode 2 10 0 default:chest\nann place 2 10 0 +y",
        "setnode 3 10 0 duvidiz_microcontroller:microcontroller0000\nann place 3 10 0 +y",
        "setnode 4 10 0 duvidiz_ridivozadudor:ridivozadudor0000\nann place 4 10 0 +y",
        "ann say /snow",
        "ann inventory",
    };
    if (size == 0) return 0;
    std::string_view opener = openers[data[0] % openers.size()];
    while (!opener.empty()) {
        const auto end = opener.find('\n');
        game.console().run_line(opener.substr(0, end));
        opener = end == std::string_view::npos ? std::string_view{} : opener.substr(end + 1);
    }
    std::string fields(fuzz::text_of(data + 1, size - 1));
    for (char& c : fields)
        if (c == '\n' || c == '\r') c = ' ';
    game.console().run_line("ann form " + fields);
    game.console().run_line("ann close");
    game.step(0.1);
    return 0;
}
