#pragma once
// Text forms of values: the stored table text, a readable dump and number text.
//
// Stored text grammar (blanks, tabs and line breaks may stand between tokens):
//   value  := "nil" | "true" | "false" | number | text | table
//   number := shortest round-trip decimal ("1", "0.1", "-0", "1e+300"), or "inf", "-inf", "nan"
//   text   := '"' bytes '"' with \\ \" \n \r \t and \xHH escapes; bytes >= 0x80 stand as they are
//   table  := '{' [ '[' value ']' '=' value { ',' '[' value ']' '=' value } [ ',' ] ] '}'
// It is read by a parser of its own and never executed. Keys must be unique and not nil; an entry
// whose value is nil is dropped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.hpp"

namespace engine {

// Texts longer than this, or tables nested deeper than this, are refused when read.
inline constexpr std::size_t max_serialized_size = 64 * 1024 * 1024;
inline constexpr int max_serialized_depth = 64;

std::string write_serialized_table(const platform::Value& value);
// Nothing for text that is not a whole stored value.
std::optional<platform::Value> read_serialized_table(std::string_view text);

// One-line dump for log and console lines: texts quoted, the array part of a table first without
// keys, then name-like text keys as `name = v` and other keys as `[k] = v`.
std::string readable_text(const platform::Value& value);

// Shortest decimal that reads back as the same double; whole numbers below 1e15 with all their
// digits and no fraction.
std::string number_text(double number);

}  // namespace engine
