// Item strings: whatever parses must print to a text that parses to the same stack.
#include <cstdint>
#include <cstdlib>

#include "engine/util/itemstring.hpp"
#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto stack = engine::parse_itemstring(fuzz::text_of(data, size));
    if (!stack) return 0;
    const auto again = engine::parse_itemstring(engine::format_itemstring(*stack));
    if (!again || !(*again == *stack)) std::abort();
    return 0;
}
