/*
 * Formats numbers, positions, texts and stacks for printed lines. Positions are built from
 * coordinate_text, which rounds and then relies on real_text for the digits and for removing a
 * negative zero. The escaping itself is done by the platform, with rules chosen from the Escapes
 * value.
 */
#include "apps/frostvale/console_text.hpp"

#include <cmath>

#include "engine/util/itemstring.hpp"
#include "platform/c_escape.hpp"
#include "engine/util/serialized_table.hpp"

namespace console {

std::string real_text(double value) {
    // Negative zero compares equal to zero, so this assignment replaces it with the positive one.
    if (value == 0) value = 0;  // no "-0"
    return engine::number_text(value);
}

std::string coordinate_text(double value) {
    if (!std::isfinite(value)) return real_text(value);
    // 1.23456 becomes 1.235, and -0.0004 becomes a negative zero that real_text prints as 0.
    const double rounded = std::round(value * 1000) / 1000;
    // Multiplying a huge finite value by 1000 can overflow to infinity; the unrounded value is
    // used then.
    return real_text(std::isfinite(rounded) ? rounded : value);
}

std::string position_text(const platform::Position& pos) {
    return coordinate_text(pos.x) + "," + coordinate_text(pos.y) + "," + coordinate_text(pos.z);
}

std::string c_escaped(std::string_view text, Escapes escapes) {
    platform::CEscapes rules;
    // Control bytes are escaped under all three settings. `controls` leaves backslashes alone, so
    // a second pass over a line that is already escaped does not double them.
    rules.backslash = escapes != Escapes::controls;
    rules.quote = escapes == Escapes::c_string;
    rules.control = platform::CEscapes::Control::octal;
    return platform::c_escaped(text, rules);
}

std::string stack_text(const platform::StackValue& stack) {
    return stack.empty() ? std::string("-") : engine::format_itemstring(stack);
}

}  // namespace console
