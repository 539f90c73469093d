// The stored-table text: whatever reads must write a text that reads back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/util/serialized_table.hpp"
#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = engine::read_serialized_table(fuzz::text_of(data, size));
    if (!value) return 0;
    const std::string text = engine::write_serialized_table(*value);
    const auto again = engine::read_serialized_table(text);
    if (!again || engine::write_serialized_table(*again) != text) std::abort();
    engine::readable_text(*value);
    return 0;
}
