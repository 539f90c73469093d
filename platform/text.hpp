#pragma once
// Text and numbers: trimming, reading a number from text and writing one as text. Each file
// format names the blanks it trims and the number forms it reads; the functions are shared.
#include <optional>
#include <string>
#include <string_view>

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

} // namespace platform
