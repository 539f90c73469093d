#pragma once
// C-style escapes: \\ \" \n \t \r, and \xHH (or \ooo) for every other control byte. Bytes from
// 0x80 up stand as they are. Each user picks which of the escapes it writes.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct CEscapes {
    enum class Control { hex, octal };
    bool backslash = true;        // "\\" for a backslash, else it stands as it is
    bool quote = true;            // "\"" for a double quote, else it stands as it is
    bool carriage_return = true;  // "\r", else written as another control byte
    Control control = Control::hex;
};

// Appends `text` with its escapes written.
void append_c_escaped(std::string& out, std::string_view text, const CEscapes& escapes = {});
std::string c_escaped(std::string_view text, const CEscapes& escapes = {});
// Appends `text` between double quotes, escaped.
void append_c_quoted(std::string& out, std::string_view text, const CEscapes& escapes = {});

// Undoes one escape whose letter is at text[pos] (just after the backslash), appending its byte
// to `out` and moving `pos` past it; false for an unknown or cut-off escape. Reads \\ \" \n \t
// \xHH, and \r when `carriage_return`.
bool read_c_escape(std::string_view text, std::size_t& pos, std::string& out, bool carriage_return);

}  // namespace platform
