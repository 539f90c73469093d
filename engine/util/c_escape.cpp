/*
 * Writes a text in double quotes with C-style escapes, and undoes one such escape at a time for a
 * caller that walks the quoted text itself. The two must agree on the CarriageReturn mode: a short
 * \r is refused when reading with as_hex, while \x0d is read in both modes.
 */
#include "engine/util/c_escape.hpp"

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void append_c_quoted(std::string& out, std::string_view text, CarriageReturn cr) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20,
        // hence the unsigned copy.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c == '\r' && cr == CarriageReturn::as_short) {
                    out += "\\r";
                } else if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    // High digit first: 0x1f gives 1 and f, which read_c_escape turns back into 1
                    // * 16 + 15 = 31.
                    out += hex[byte >> 4];
                    out += hex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

bool read_c_escape(std::string_view text, std::size_t& pos, std::string& out, CarriageReturn cr) {
    if (pos >= text.size()) return false;
    // pos moves past the letter even when the escape is then refused.
    switch (text[pos++]) {
        case '\\': out += '\\'; return true;
        case '"': out += '"'; return true;
        case 'n': out += '\n'; return true;
        case 't': out += '\t'; return true;
        case 'r':
            if (cr != CarriageReturn::as_short) return false;
            out += '\r';
            return true;
        case 'x': {
            if (text.size() - pos < 2) return false;
            const int hi = hex_digit(text[pos]);
            const int lo = hex_digit(text[pos + 1]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            return true;
        }
        default: return false;
    }
}

} // namespace engine
