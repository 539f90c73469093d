// The parameter patterns of the world-editing commands. A pattern covers the whole text:
// fields are separated by runs of whitespace, with none before the first or after the last.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "mods/plotwright/plotwright.hpp"

namespace mods::plotwright_parts {

bool is_whitespace(char c);

// The text's fields when there are exactly `count` of them.
std::optional<std::vector<std::string_view>> fields(std::string_view text, std::size_t count);

// "x", "y", "z", or "?" for the caller's look axis (-1).
inline constexpr Axis look_axis = -1;
std::optional<Axis> axis_word(std::string_view word);

// Digits with an optional "+" or "-" before them; nothing beyond 18 digits.
std::optional<std::int64_t> signed_number(std::string_view word);
// Digits only.
std::optional<std::int64_t> unsigned_number(std::string_view word);

// The first place where digits, whitespace and a word end the text (text before the digits
// is passed over): the number and the word.
std::optional<std::pair<std::int64_t, std::string_view>> number_and_last_word(std::string_view text);

}  // namespace mods::plotwright_parts
