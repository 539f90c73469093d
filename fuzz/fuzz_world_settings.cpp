// World settings text.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/settings.hpp"
#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    engine::parse_settings_text(fuzz::text_of(data, size), "frostvale.conf", problems);
    for (const auto& p : {"true", "on", "0", ""}) engine::text_is_yes(p);
    return 0;
}
