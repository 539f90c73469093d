#pragma once
// How the console writes values: numbers, positions and texts that may hold any byte.
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/stack.hpp"

namespace console {

// The shortest decimal that reads back as the same number; whole numbers without a fraction.
std::string real_text(double value);
// Shortest decimal after rounding to at most 3 decimals (positions of players and objects).
std::string coordinate_text(double value);
// "X,Y,Z" with coordinate_text for each part.
std::string position_text(const platform::Position& pos);
// What c_escaped writes as an escape: everything of a C string literal; the same but '"' (texts
// that are not quoted: chat, log lines, reasons); or the control bytes alone (a whole printed
// line, whose texts are escaped already).
enum class Escapes { c_string, unquoted, controls };
// Escaped as a C string literal's contents: \n \t \r \\ \" and \ooo for other control bytes.
std::string c_escaped(std::string_view text, Escapes escapes = Escapes::c_string);
// The stack as an ItemString; "-" for the empty stack.
std::string stack_text(const platform::StackValue& stack);

}  // namespace console
