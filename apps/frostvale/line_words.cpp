/*
 * Cuts a console line into words that are views into the caller's text, so that text must outlive
 * the Words made from it.
 */
#include "apps/frostvale/line_words.hpp"

namespace console {

Words::Words(std::string_view line) : line_(line) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // Trailing blanks leave i equal to start; the test keeps them from adding an empty word.
        if (i > start) words_.push_back({line.substr(start, i - start), start});
    }
}

std::string_view Words::rest_as_written(std::size_t i) const {
    return i < words_.size() ? line_.substr(words_[i].offset) : std::string_view{};
}

std::string_view Words::rest(std::size_t i) const {
    std::string_view text = rest_as_written(i);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_silent_line(std::string_view line) {
    for (const char c : line) {
        // Skipping '\r' keeps a blank line with a Windows ending silent.
        if (is_blank(c) || c == '\r' || c == '\n') continue;
        return c == '#';
    }
    return true;
}

}  // namespace console
