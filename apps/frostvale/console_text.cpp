#include "apps/frostvale/console_text.hpp"

#include <cmath>

#include "engine/util/itemstring.hpp"
#include "engine/util/serialized_table.hpp"

namespace console {

std::string real_text(double value) {
    if (value == 0) value = 0;  // no "-0"
    return engine::number_text(value);
}

std::string coordinate_text(double value) {
    if (!std::isfinite(value)) return real_text(value);
    const double rounded = std::round(value * 1000) / 1000;
    return real_text(std::isfinite(rounded) ? rounded : value);
}

std::string position_text(const platform::Position& pos) {
    return coordinate_text(pos.x) + "," + coordinate_text(pos.y) + "," + coordinate_text(pos.z);
}

std::string c_escaped(std::string_view text, Escapes escapes) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += escapes == Escapes::controls ? "\\" : "\\\\"; break;
            case '"': out += escapes == Escapes::c_string ? "\\\"" : "\""; break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 || byte == 0x7f) {
                    out += '\\';
                    out += static_cast<char>('0' + ((byte >> 6) & 7));
                    out += static_cast<char>('0' + ((byte >> 3) & 7));
                    out += static_cast<char>('0' + (byte & 7));
                } else {
                    out += c;
                }
            }
        }
    }
    return out;
}

std::string stack_text(const platform::StackValue& stack) {
    return stack.empty() ? std::string("-") : engine::format_itemstring(stack);
}

} // namespace console
