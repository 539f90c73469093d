/*
 * Turns a Value into text in two forms and reads the stored one back. write_serialized_table puts
 * each table key in brackets without spaces, as in {["a"]=1,[2]=true}, and read_serialized_table
 * parses that with a recursive Reader bounded in text size and table depth. readable_text gives a
 * looser form for people, with list items and plain names unbracketed. Both writers share
 * number_text, whose output the Reader's number and word rules are made to accept.
 */
#include "engine/util/serialized_table.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/c_escape.hpp"

namespace engine {

using platform::Value;

namespace {

// Calls itself for keys as well as items, so a key goes through the same rules as any value.
void append_stored(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::nil: out += "nil"; break;
        case Value::Kind::boolean: out += value.as_bool() ? "true" : "false"; break;
        case Value::Kind::number: out += number_text(value.as_number()); break;
        case Value::Kind::text: platform::append_c_quoted(out, value.as_text()); break;
        case Value::Kind::table: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.entries()) {
                if (!first) out += ',';
                first = false;
                out += '[';
                append_stored(out, key);
                out += "]=";
                append_stored(out, item);
            }
            out += '}';
            break;
        }
    }
}

// Recursive descent over one text with a single cursor. Each read method leaves the cursor just
// past what it read; after a nullopt the cursor has no meaning and the whole read is given up.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Value> read_whole() {
        auto value = read_value(0);
        skip_blanks();
        // Only blanks may follow the value, so "1 2" is refused as a whole rather than read as 1.
        if (!value || pos_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    void skip_blanks() {
        while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    }
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    // Skips blanks first, which allows spaces and line breaks around brackets, equals signs and
    // commas.
    bool take(char c) {
        skip_blanks();
        if (at_end() || peek() != c) return false;
        ++pos_;
        return true;
    }

    std::optional<Value> read_value(int depth) {
        skip_blanks();
        if (at_end()) return std::nullopt;
        const char c = peek();
        // Only tables deepen the count: the outermost table has depth 1, a table inside it, as key
        // or item, depth 2.
        if (c == '{') return read_table(depth + 1);
        if (c == '"') return read_text();
        if (c == '-' || is_digit(c)) return read_number();
        if (is_letter(c)) return read_word();
        return std::nullopt;
    }

    std::optional<Value> read_word() {
        const std::size_t start = pos_;
        while (!at_end() && is_letter(peek())) ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        if (word == "nil") return Value();
        if (word == "true") return Value(true);
        if (word == "false") return Value(false);
        // number_text prints infinity and NaN as words, so they are read here; "-inf" starts with
        // a sign and is handled in read_number.
        if (word == "inf") return Value(std::numeric_limits<double>::infinity());
        if (word == "nan") return Value(std::numeric_limits<double>::quiet_NaN());
        return std::nullopt;
    }

    std::optional<Value> read_number() {
        const std::size_t start = pos_;
        // Takes letters and signs too, so that "1e+05" is one token and "12abc" is refused as a
        // whole instead of stopping after 12.
        while (!at_end() && (is_digit(peek()) || is_letter(peek()) || peek() == '.' || peek() == '+' || peek() == '-'))
            ++pos_;
        const std::string_view token = text_.substr(start, pos_ - start);
        if (token == "-inf") return Value(-std::numeric_limits<double>::infinity());
        // Decimal digits only: no hex, no spelled-out infinities, a digit right after the sign.
        const std::size_t first_digit = token[0] == '-' ? 1 : 0;
        // A lone "-" has size 1 and first_digit 1, so the size test stops the index from running
        // past the token.
        if (first_digit >= token.size() || !is_digit(token[first_digit])) return std::nullopt;
        for (const char ch : token)
            if (is_letter(ch) && ch != 'e' && ch != 'E') return std::nullopt;
        double number = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), number);
        // The end test refuses leftovers: in "1-2" from_chars stops after 1. A number outside the
        // range of double, such as 1e999, fails through ec.
        if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
        return Value(number);
    }

    std::optional<Value> read_text() {
        ++pos_;  // opening quote
        std::string out;
        while (!at_end()) {
            const char c = text_[pos_++];
            if (c == '"') return Value(std::move(out));
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;  // raw control bytes are written escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!platform::read_c_escape(text_, pos_, out, true)) return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<Value> read_table(int depth) {
        // Bounds the recursion, so deeply nested input is refused instead of exhausting the call
        // stack.
        if (depth > max_serialized_depth) return std::nullopt;
        ++pos_;  // opening brace
        std::vector<Value::Entry> entries;
        while (true) {
            // Tested at the start of each round, which accepts both an empty table and a comma
            // before the closing brace, as in {[1]=2,}.
            if (take('}')) break;
            if (!take('[')) return std::nullopt;
            auto key = read_value(depth);
            // nil cannot be a key, so it is refused here although it is a valid item.
            if (!key || key->is_nil() || !take(']') || !take('=')) return std::nullopt;
            auto item = read_value(depth);
            if (!item) return std::nullopt;
            entries.emplace_back(std::move(*key), std::move(*item));
            if (take(',')) continue;
            if (take('}')) break;
            return std::nullopt;
        }
        // Sorting puts equal keys side by side, so the loop below finds a duplicate by comparing
        // neighbours. It also lets the text give its keys in any order.
        std::sort(entries.begin(), entries.end(),
                  [](const Value::Entry& a, const Value::Entry& b) { return a.first < b.first; });
        Value table = Value::table();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && entries[i - 1].first == entries[i].first) return std::nullopt;  // key given twice
            // Ascending keys append at the end of the table.
            table.set(entries[i].first, std::move(entries[i].second));
        }
        return table;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Decides whether a key can be printed without brackets. The words nil, true and false are
// excluded because a bare one would look like the value rather than a text; "a1" passes and "1a"
// does not.
bool is_name_like(std::string_view text) {
    if (text.empty() || text == "nil" || text == "true" || text == "false") return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// Prints list items first without keys, then the other entries with theirs: "a" and "b" under 1
// and 2 plus x set to true give {"a", "b", x = true}. Values other than tables look as in the
// stored form.
void append_readable(std::string& out, const Value& value) {
    if (!value.is_table()) {
        append_stored(out, value);
        return;
    }
    out += '{';
    bool first = true;
    auto separate = [&] {
        if (!first) out += ", ";
        first = false;
    };
    const std::size_t array_size = value.array().size();
    // Keys 1..n are exactly the whole numbers in that range.
    auto in_array = [&](const Value& key) {
        if (!key.is_number()) return false;
        const double k = key.as_number();
        // With two list items, 2 is in the list, while 1.5 fails the floor test and 3 the upper
        // bound; such keys are printed in the second pass.
        return k >= 1 && k <= static_cast<double>(array_size) && k == std::floor(k);
    };
    for (const auto& [key, item] : value.entries()) {
        if (!in_array(key)) continue;
        separate();
        append_readable(out, item);
    }
    for (const auto& [key, item] : value.entries()) {
        if (in_array(key)) continue;
        separate();
        if (key.is_text() && is_name_like(key.as_text())) {
            out += key.as_text();
        } else {
            out += '[';
            // A text key that is not name-like comes out quoted inside the brackets, so the text
            // "1" stays distinct from the number 1.
            append_readable(out, key);
            out += ']';
        }
        out += " = ";
        append_readable(out, item);
    }
    out += '}';
}

}  // namespace

std::string number_text(double number) {
    // Gives one spelling whatever the sign of the NaN, and it is one that read_word knows.
    if (std::isnan(number)) return "nan";
    char buffer[64];
    // Whole numbers print all their digits ("100000", not "1e+05"); -0 keeps its sign.
    if (number == std::trunc(number) && std::fabs(number) < 1e15 && !(number == 0 && std::signbit(number))) {
        // The bound of 1e15 keeps the cast within long long and excludes infinity, which passes
        // the trunc test.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
        return std::string(buffer, result.ptr);
    }
    // Without a precision, to_chars writes the shortest digits that read back as the same double:
    // 0.1 gives "0.1". Infinities come out as "inf" and "-inf".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string write_serialized_table(const Value& value) {
    std::string out;
    append_stored(out, value);
    return out;
}

std::optional<Value> read_serialized_table(std::string_view text) {
    // Checked before parsing, so an oversized text costs no work or memory.
    if (text.size() > max_serialized_size) return std::nullopt;
    return Reader(text).read_whole();
}

std::string readable_text(const Value& value) {
    std::string out;
    append_readable(out, value);
    return out;
}

}  // namespace engine
