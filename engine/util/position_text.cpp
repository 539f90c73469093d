/*
 * Formats a position as its three components in parentheses, separated by commas.
 */
#include "engine/util/position_text.hpp"

#include "engine/util/serialized_table.hpp"

namespace engine {

std::string position_text(const platform::Position& pos) {
    // -0 == 0 holds, so negative zero is replaced before number_text could print "-0".
    const auto component = [](double v) { return number_text(v == 0 ? 0.0 : v); };
    std::string text = "(";
    text.append(component(pos.x)).append(",").append(component(pos.y)).append(",").append(component(pos.z));
    text += ')';
    return text;
}

}  // namespace engine
