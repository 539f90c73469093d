#pragma once
// C-style escapes inside quoted texts: \" \\ \n \t, optionally \r, and \xHH for every other
// control byte. Bytes from 0x80 up stand as they are.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class CarriageReturn { as_hex, as_short };

// Appends `text` between double quotes with its escapes written.
void append_c_quoted(std::string& out, std::string_view text, CarriageReturn cr);

// Undoes one escape whose letter is at text[pos] (just after the backslash), appending its byte to
// `out` and moving `pos` past it; false for an unknown or cut-off escape. \r is known only with
// CarriageReturn::as_short.
bool read_c_escape(std::string_view text, std::size_t& pos, std::string& out, CarriageReturn cr);

} // namespace engine
