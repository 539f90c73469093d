/*
 * Trims text, converts between text and doubles, and cuts key=value text into lines. Both number
 * readers trim first, then require std::from_chars to consume everything left, so a partly numeric
 * text gives nothing. The line splitter uses the same trimming with the format's own blanks. It
 * copies no characters: its results are views, so the caller's text must outlive them.
 */
#include "platform/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For "  ab " first is 2 and the last kept index 3, giving length 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<double> parse_number(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars reads a minus itself, so without this test "+-5" would come back as -5.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Each test stops a different input: "1e999" fails on ec, "12abc" on end, and "inf" parses
    // whole but is not finite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> parse_number_or_non_finite(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    // from_chars leaves value untouched when out of range, so strtod supplies the infinity or tiny
    // result; it needs a terminated string, hence the copy.
    if (ec == std::errc::result_out_of_range) return std::strtod(std::string(text).c_str(), nullptr);
    if (ec != std::errc()) return std::nullopt;
    return value;
}

std::string exact_number_text(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string rounded_number_text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

std::vector<KeyValueLine> key_value_lines(std::string_view text, const KeyValueFormat& format) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (format.skips_byte_order_mark && text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    std::vector<KeyValueLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so numbers match the source text.
        ++number;
        const std::string_view line = trimmed(raw, format.blanks);
        if (line.empty() || line.front() == format.comment) continue;
        KeyValueLine entry{raw, number, line, std::nullopt};
        // Only the first separator splits: "a = b = c" gives key "a" and value "b = c".
        if (const std::size_t at = line.find(format.separator); at != std::string_view::npos) {
            entry.key = trimmed(line.substr(0, at), format.blanks);
            entry.value = trimmed(line.substr(at + format.separator.size()), format.blanks);
        }
        lines.push_back(entry);
    }
    return lines;
}

}  // namespace platform
