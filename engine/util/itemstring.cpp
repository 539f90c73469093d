/*
 * Converts between a stack and its one-line text form. parse_itemstring walks the text once with a
 * Reader, taking name, count, wear and quoted metadata in that fixed order and giving up at the
 * first part that does not fit. format_itemstring writes the same order and drops trailing
 * defaults.
 */
#include "engine/util/itemstring.hpp"

#include <cstdint>

#include "platform/c_escape.hpp"

namespace engine {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Words end only at a space or tab, so a newline or other control byte lands inside the name and
// is refused here. Bytes from 0x80 up are allowed.
bool is_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && c != '"' && c != '\\';
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    // Must not be called at the end of the text.
    char peek() const { return text_[pos_]; }

    // True when at least one blank was skipped.
    bool skip_blanks() {
        const auto start = pos_;
        while (!at_end() && is_blank(peek())) ++pos_;
        return pos_ != start;
    }

    std::string_view word() {
        const auto start = pos_;
        while (!at_end() && !is_blank(peek())) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // The body of a quoted text with its escapes undone; the opening quote is at the cursor.
    std::optional<std::string> quoted() {
        std::string out;
        ++pos_;
        while (!at_end()) {
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!platform::read_c_escape(text_, pos_, out, false)) return std::nullopt;
        }
        return std::nullopt;  // no closing quote
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The limit is checked after each digit, so a long run of digits cannot overflow: with max 65535,
// "65536" passes 6553 and fails at 65536. Signs are refused, leading zeros accepted.
std::optional<int> parse_whole(std::string_view word, int max) {
    if (word.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > max) return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

std::optional<platform::StackValue> parse_itemstring(std::string_view text) {
    Reader in(text);
    in.skip_blanks();
    if (in.at_end()) return platform::StackValue{};

    platform::StackValue stack;
    stack.name = std::string(in.word());
    for (char c : stack.name) {
        if (!is_name_char(c)) return std::nullopt;
    }
    stack.count = 1;

    const bool blank_after_name = in.skip_blanks();
    if (!in.at_end()) {
        if (!blank_after_name) return std::nullopt;
        const auto count = parse_whole(in.word(), max_stack_count);
        if (!count) return std::nullopt;
        stack.count = *count;
    }
    const bool blank_after_count = in.skip_blanks();
    if (!in.at_end()) {
        if (!blank_after_count) return std::nullopt;
        // The parts are positional, so metadata needs both numbers before it: in a name followed
        // directly by a quoted text, the quote is read as a count and refused.
        const auto wear = parse_whole(in.word(), max_wear);
        if (!wear) return std::nullopt;
        stack.wear = *wear;
    }
    const bool blank_after_wear = in.skip_blanks();
    if (!in.at_end()) {
        if (!blank_after_wear || in.peek() != '"') return std::nullopt;
        auto metadata = in.quoted();
        if (!metadata) return std::nullopt;
        stack.metadata = std::move(*metadata);
        in.skip_blanks();
        if (!in.at_end()) return std::nullopt;
    }

    // Tested last, so a malformed wear or metadata is an error even when the count is 0.
    if (stack.count == 0) return platform::StackValue{};
    return stack;
}

std::string format_itemstring(const platform::StackValue& stack) {
    if (stack.empty()) return {};
    std::string out = stack.name;
    const bool with_metadata = !stack.metadata.empty();
    // Each later part forces the ones before it, since the parser goes by position: count 1 with
    // wear 30000 prints " 1 30000", while count 5 with no wear prints " 5".
    const bool with_wear = with_metadata || stack.wear != 0;
    const bool with_count = with_wear || stack.count != 1;
    if (with_count) out += ' ' + std::to_string(stack.count);
    if (with_wear) out += ' ' + std::to_string(stack.wear);
    if (with_metadata) {
        out += ' ';
        platform::append_c_quoted(out, stack.metadata, {.carriage_return = false});
    }
    return out;
}

}  // namespace engine
