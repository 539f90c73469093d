#pragma once
// Reading and writing stacks as text: "name [count [wear [\"metadata\"]]]".
//
// The name is one word; count and wear are whole numbers 0..65535 (count 1 and wear 0 when
// left out); metadata is a quoted rest in which \" \\ \n \t and \xHH stand for their bytes.
// Printing leaves out trailing parts that hold their default, so "default:torch" is one torch
// and "default:pick_wood 1 30000" a worn pick. Names are read as written: aliases are the
// caller's business.
#include <optional>
#include <string>
#include <string_view>

#include "platform/stack.hpp"

namespace engine {

inline constexpr int max_stack_count = 65535;
inline constexpr int max_wear = 65535;

// The stack that the text describes; nullopt when the text is not a well-formed ItemString.
// "" and a count of 0 read as the empty stack.
std::optional<platform::StackValue> parse_itemstring(std::string_view text);

// The text that parse_itemstring reads back as the same stack; "" for an empty stack.
std::string format_itemstring(const platform::StackValue& stack);

}  // namespace engine
