#pragma once
// Text and numbers: trimming, reading a number from text and writing one as text. Each file
// format names the blanks it trims and the number forms it reads; the functions are shared.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Blank sets of the text formats.
inline constexpr std::string_view spaces_and_tabs = " \t";
inline constexpr std::string_view blanks_and_line_ends = " \t\r\n";
inline constexpr std::string_view c_locale_spaces = " \t\n\v\f\r";  // isspace in the C locale

// `text` without the leading and trailing characters of `blanks`.
std::string_view trimmed(std::string_view text, std::string_view blanks = blanks_and_line_ends);

// A finite number written as the whole text (blanks_and_line_ends around it and one leading
// '+' allowed); nothing for NaN, infinities, partial numbers and other text.
std::optional<double> parse_number(std::string_view text);
// As parse_number, but "inf", "nan", a sign after the '+' and numbers beyond the double range
// (as infinity, or 0 when too small) are read too.
std::optional<double> parse_number_or_non_finite(std::string_view text);

// The shortest decimal text that reads back as exactly `value` ("0.1", "1e+20", "-0", "inf").
std::string exact_number_text(double value);
// `value` rounded to 14 significant digits, as printf's "%.14g".
std::string rounded_number_text(double value);

// One line of a key=value text: the line as read (without its '\n') and its number from 1; when it
// holds the separator, the key before the first one and the value after it, each trimmed of the
// format's blanks; otherwise the whole trimmed line as the key and no value.
struct KeyValueLine {
    std::string_view line;
    int number = 0;
    std::string_view key;
    std::optional<std::string_view> value;
};

// The rules a key=value file format reads its lines by.
struct KeyValueFormat {
    std::string_view separator = "=";
    std::string_view blanks = blanks_and_line_ends;  // trimmed around the line, key and value; "" = none
    char comment = '#';                              // a trimmed line starting with it is left out
    bool skips_byte_order_mark = false;              // a UTF-8 byte order mark before the first line
};

// The lines of `text` (cut at each '\n') that are neither empty nor comments once trimmed, in
// order; the views point into `text`. Keys are not checked and repeated keys all come back.
std::vector<KeyValueLine> key_value_lines(std::string_view text, const KeyValueFormat& format = {});

}  // namespace platform
