/*
 * Reads the words of a command: fields, axes and whole numbers. Text that does not fit gives no
 * value instead of an error. The words returned are views into the caller's text, so that text
 * must outlive them.
 */
#include "mods/plotwright/command_words.hpp"

namespace mods::plotwright_parts {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Eighteen nines still fit in a signed 64-bit integer, so neither building a number nor negating
// it can overflow. Leading zeros count towards the limit.
constexpr std::size_t max_digits = 18;
}  // namespace

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::optional<std::vector<std::string_view>> fields(std::string_view text, std::size_t count) {
    // Space at either end is refused, while a run of spaces between words counts as one gap: "x
    // 5" gives two fields.
    if (text.empty() || is_whitespace(text.front()) || is_whitespace(text.back())) return std::nullopt;
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && !is_whitespace(text[i])) ++i;
        out.push_back(text.substr(start, i - start));
        while (i < text.size() && is_whitespace(text[i])) ++i;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::optional<Axis> axis_word(std::string_view word) {
    if (word == "x") return 0;
    if (word == "y") return 1;
    if (word == "z") return 2;
    // "?" gives the special value look_axis instead of a fixed axis.
    if (word == "?") return look_axis;
    return std::nullopt;
}

std::optional<std::int64_t> unsigned_number(std::string_view word) {
    if (word.empty() || word.size() > max_digits) return std::nullopt;
    std::int64_t value = 0;
    for (char c : word) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::int64_t> signed_number(std::string_view word) {
    // One sign is allowed and digits must follow, so "-" and "+-5" are both refused.
    if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
        const auto magnitude = unsigned_number(word.substr(1));
        if (!magnitude) return std::nullopt;
        return word.front() == '-' ? -*magnitude : *magnitude;
    }
    return unsigned_number(word);
}

std::optional<std::pair<std::int64_t, std::string_view>> number_and_last_word(std::string_view text) {
    // Looks for digits, a gap and one word that ends the text, trying each digit as a start. In "3
    // 4 stone" the 3 fails because text follows the word "4", and then 4 with "stone" fits.
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!is_digit(text[start])) continue;
        std::size_t i = start;
        while (i < text.size() && is_digit(text[i])) ++i;
        const std::string_view digits = text.substr(start, i - start);
        const std::size_t gap = i;
        while (i < text.size() && is_whitespace(text[i])) ++i;
        if (i == gap) continue;
        const std::size_t word = i;
        while (i < text.size() && !is_whitespace(text[i])) ++i;
        // Space after the last word also fails here, since the word must reach the end.
        if (i == word || i != text.size()) continue;
        // A size too long to read is no size: the pattern held, the number does not.
        const auto n = unsigned_number(digits);
        // Digits alone can't give -1, so the caller can tell an unreadable size from a real one.
        return std::pair{n ? *n : std::int64_t{-1}, text.substr(word)};
    }
    return std::nullopt;
}

}  // namespace mods::plotwright_parts
