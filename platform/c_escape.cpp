/*
 * Writes text with C-style escapes and reads single escapes back. Writing goes byte by byte: the
 * switchable escapes and the fixed ones for newline and tab are tried first, and control bytes
 * left over become numeric. Reading handles one escape per call, with the caller finding the
 * backslash and moving through the plain text. Octal escapes are written but not read back.
 */
#include "platform/c_escape.hpp"

namespace platform {

namespace {

// Gives 0 to 15 for a digit in either case, and -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Always writes full width, two hex or three octal digits: byte 27 becomes \x1b or \033.
void append_control(std::string& out, unsigned char byte, CEscapes::Control control) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '\\';
    if (control == CEscapes::Control::hex) {
        out += 'x';
        out += hex[byte >> 4];
        out += hex[byte & 0xf];
    } else {
        out += static_cast<char>('0' + ((byte >> 6) & 7));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
    }
}

}  // namespace

void append_c_escaped(std::string& out, std::string_view text, const CEscapes& escapes) {
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // pass the test for control bytes below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' && escapes.backslash) out += "\\\\";
        else if (c == '"' && escapes.quote) out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r' && escapes.carriage_return) out += "\\r";
        else if (byte < 0x20 || byte == 0x7f) append_control(out, byte, escapes.control);
        else out += c;
    }
}

std::string c_escaped(std::string_view text, const CEscapes& escapes) {
    std::string out;
    append_c_escaped(out, text, escapes);
    return out;
}

void append_c_quoted(std::string& out, std::string_view text, const CEscapes& escapes) {
    out += '"';
    append_c_escaped(out, text, escapes);
    out += '"';
}

// `pos` moves past the letter even when the escape is then refused, so a caller that wants to keep
// the text as it stood must remember the old position.
bool read_c_escape(std::string_view text, std::size_t& pos, std::string& out, bool carriage_return) {
    if (pos >= text.size()) return false;
    switch (text[pos++]) {
        case '\\': out += '\\'; return true;
        case '"': out += '"'; return true;
        case 'n': out += '\n'; return true;
        case 't': out += '\t'; return true;
        case 'r':
            if (!carriage_return) return false;
            out += '\r';
            return true;
        case 'x': {
            // `pos` is at most text.size() here, so the subtraction cannot wrap around.
            if (text.size() - pos < 2) return false;
            const int hi = hex_digit(text[pos]);
            const int lo = hex_digit(text[pos + 1]);
            if (hi < 0 || lo < 0) return false;
            // For "4f" this is 4 * 16 + 15 = 79, the letter O.
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            return true;
        }
        default: return false;
    }
}

}  // namespace platform
