/*
 * Reads saved node lists written as "return" and a braced list of flat tables that point at each
 * other by number, without running the text as a script. Parser first turns the text into a vector
 * of key-to-value maps, moving one shared cursor forward through all its methods.
 * read_old_schematic then starts at the first table and follows references from each entry to a
 * position table and a node table. A syntax error or a broken reference rejects the whole text, so
 * a caller gets no partial list.
 */
#include "mods/plotwright/old_schematic.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <variant>

namespace mods::plotwright_parts {

namespace {

// A table's key: a whole number or a text.
using Key = std::variant<std::int64_t, std::string>;
// Counts from 1 into the document's list. It is stored unchecked and resolved by referred() after
// parsing, so a table may point at one that comes later in the text.
struct Reference {
    std::int64_t table;
};
using Value = std::variant<double, std::string, Reference>;
using Table = std::map<Key, Value>;

// These tests cover fixed ASCII ranges, so the result does not change with the locale and bytes
// above 127 match none of them.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Each element must itself be a table. A separator after the last one is accepted, and "return
    // {}" gives an empty list rather than a failure.
    std::optional<std::vector<Table>> document() {
        skip();
        if (!word("return")) return std::nullopt;
        skip();
        if (!take('{')) return std::nullopt;
        std::vector<Table> list;
        while (true) {
            skip();
            if (take('}')) break;
            if (peek() != '{') return std::nullopt;
            auto table = constructor();
            if (!table) return std::nullopt;
            list.push_back(std::move(*table));
            skip();
            if (take(',') || take(';')) continue;
            if (take('}')) break;
            return std::nullopt;
        }
        skip();
        // Anything left after the closing brace, such as a second statement, makes the text
        // invalid.
        if (i_ != s_.size()) return std::nullopt;
        return list;
    }

private:
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool take(char c) {
        // peek() gives '\0' at the end as well as for a real zero byte; the bounds test tells the
        // two apart.
        if (peek() != c || i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        // The word must end here, so "returned" does not pass for "return".
        if (i_ + w.size() < s_.size() && is_name_char(s_[i_ + w.size()])) return false;
        i_ += w.size();
        return true;
    }
    // Whitespace and "--" comments to the end of the line.
    void skip() {
        while (i_ < s_.size()) {
            if (is_space(s_[i_])) {
                ++i_;
            } else if (s_.substr(i_, 2) == "--") {
                // The cursor stays on the dashes, which no caller accepts as its next token, so
                // such a text is rejected.
                if (s_.substr(i_, 4) == "--[[" || s_.substr(i_, 4) == "--[=") return;  // long comments: not read
                while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
            } else {
                return;
            }
        }
    }

    // A table constructor whose values are numbers, texts and references.
    std::optional<Table> constructor() {
        if (!take('{')) return std::nullopt;
        Table table;
        // Counts positional values alone: {x=5, 7, 8} stores x, 1 and 2. If a key occurs twice,
        // the later value in the text replaces the earlier one.
        std::int64_t next = 1;
        while (true) {
            skip();
            if (take('}')) return table;
            std::optional<Key> key;
            if (take('[')) {
                skip();
                auto k = key_value();
                if (!k) return std::nullopt;
                skip();
                if (!take(']')) return std::nullopt;
                skip();
                if (!take('=')) return std::nullopt;
                key = std::move(*k);
            } else if (is_name_start(peek())) {
                // A bare word has to be a key followed by "=", so {true} fails here, while x=true
                // fails in value().
                const std::size_t start = i_;
                while (i_ < s_.size() && is_name_char(s_[i_])) ++i_;
                std::string name(s_.substr(start, i_ - start));
                skip();
                if (!take('=')) return std::nullopt;
                key = std::move(name);
            }
            skip();
            auto v = value();
            if (!v) return std::nullopt;
            if (key) table.insert_or_assign(std::move(*key), std::move(*v));
            else table.insert_or_assign(Key{next++}, std::move(*v));
            skip();
            if (take(',') || take(';')) continue;
            if (take('}')) return table;
            return std::nullopt;
        }
    }

    std::optional<Key> key_value() {
        if (peek() == '"' || peek() == '\'') {
            auto text = quoted();
            if (!text) return std::nullopt;
            return Key{std::move(*text)};
        }
        auto n = number();
        // Doubles hold every whole number up to 9e15 exactly and the cast to 64 bits fits. [2] and
        // [2.0] become the same key; [1.5] is refused.
        if (!n || !std::isfinite(*n) || std::floor(*n) != *n || std::abs(*n) > 9e15) return std::nullopt;
        return Key{static_cast<std::int64_t>(*n)};
    }

    std::optional<Value> value() {
        if (peek() == '"' || peek() == '\'') {
            auto text = quoted();
            if (!text) return std::nullopt;
            return Value{std::move(*text)};
        }
        // Because a nested brace can hold just a number, tables do not nest further and parsing
        // needs no recursion.
        if (peek() == '{') {  // a reference: exactly one positional whole number
            ++i_;
            skip();
            const std::size_t start = i_;
            while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
            // At most 12 digits fit easily in 64 bits, so the conversion below cannot overflow and
            // its result needs no check.
            if (i_ == start || i_ - start > 12) return std::nullopt;
            std::int64_t k = 0;
            std::from_chars(s_.data() + start, s_.data() + i_, k);
            skip();
            if (take(',') || take(';')) skip();
            if (!take('}')) return std::nullopt;
            return Value{Reference{k}};
        }
        auto n = number();
        if (!n) return std::nullopt;
        return Value{*n};
    }

    // Decimal digits with an optional fraction and exponent, an optional "-" before them.
    std::optional<double> number() {
        const std::size_t start = i_;
        take('-');
        const std::size_t digits = i_;
        while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
        if (i_ == digits) return std::nullopt;
        if (take('.'))
            while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
        if (peek() == 'e' || peek() == 'E') {
            ++i_;
            // One sign at most: "1e-3" passes, "1e+-3" does not.
            if (!take('+')) take('-');
            const std::size_t exp = i_;
            while (i_ < s_.size() && is_digit(s_[i_])) ++i_;
            if (i_ == exp) return std::nullopt;
        }
        // A number may not run into a name: "0x10" stops at the x and is refused, as is "12abc".
        if (is_name_char(peek())) return std::nullopt;
        double v = 0;
        const auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, v);
        // The conversion must consume exactly the scanned characters. A value too large for a
        // double, such as 1e999, fails here.
        if (ec != std::errc() || end != s_.data() + i_ || !std::isfinite(v)) return std::nullopt;
        return v;
    }

    // A text in double or single quotes with backslash escapes.
    std::optional<std::string> quoted() {
        // The caller has already seen a quote at the cursor, so this read is in range; the same
        // character must close the text.
        const char quote = s_[i_++];
        std::string out;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == quote) return out;
            // A raw line break ends the attempt; one after a backslash is kept as a newline.
            if (c == '\n' || c == '\r') return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            const char e = s_[i_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                case '\n': out += '\n'; break;
                default: {
                    if (!is_digit(e)) return std::nullopt;
                    int code = e - '0';
                    // Takes up to three digits in all, so \0651 gives code 65 and then a plain
                    // "1", or "A1". \300 is refused because it exceeds one byte.
                    for (int k = 0; k < 2 && i_ < s_.size() && is_digit(s_[i_]); ++k)
                        code = code * 10 + (s_[i_++] - '0');
                    if (code > 255) return std::nullopt;
                    out += static_cast<char>(code);
                }
            }
        }
        return std::nullopt;
    }

    // Only a view: the text must outlive the parser. Keys and values are copied into the tables,
    // which do not depend on it.
    std::string_view s_;
    std::size_t i_ = 0;
};

const Value* field(const Table& t, const Key& k) {
    auto it = t.find(k);
    return it == t.end() ? nullptr : &it->second;
}

// The table a value refers to; nothing for a value that is no reference or a missing table.
const Table* referred(const std::vector<Table>& list, const Value* v) {
    if (!v) return nullptr;
    const auto* ref = std::get_if<Reference>(v);
    if (!ref || ref->table < 1 || ref->table > static_cast<std::int64_t>(list.size())) return nullptr;
    // Reference 1 is list[0]. The pointer leads into the vector, so the list must not grow while
    // it is in use.
    return &list[static_cast<std::size_t>(ref->table - 1)];
}

// A missing field and one that is not a number both give nothing; read_old_schematic treats either
// as an error for x, y and z.
std::optional<double> number_field(const Table& t, const char* name) {
    const Value* v = field(t, Key{std::string(name)});
    if (!v) return std::nullopt;
    const double* n = std::get_if<double>(v);
    if (!n) return std::nullopt;
    return *n;
}

}  // namespace

std::optional<std::vector<OldNode>> read_old_schematic(std::string_view text) {
    if (text.size() > max_old_text) return std::nullopt;
    auto list = Parser(text).document();
    // front() below needs at least one table.
    if (!list || list->empty()) return std::nullopt;
    std::vector<OldNode> nodes;
    const Table& entries = list->front();
    // Stops at the first missing number: entries 1, 2 and 4 yield two nodes. An empty first table
    // yields an empty list, not a failure.
    for (std::int64_t k = 1;; ++k) {
        const Value* v = field(entries, Key{k});
        if (!v) break;
        const Table* entry = referred(*list, v);
        if (!entry) return std::nullopt;
        // Several entries may refer to the same position or node table, since its contents are
        // copied into each OldNode.
        const Table* pos = referred(*list, field(*entry, Key{std::int64_t{1}}));
        const Table* node = referred(*list, field(*entry, Key{std::int64_t{2}}));
        if (!pos || !node) return std::nullopt;
        OldNode out;
        const auto x = number_field(*pos, "x"), y = number_field(*pos, "y"), z = number_field(*pos, "z");
        if (!x || !y || !z) return std::nullopt;
        const Value* name = field(*node, Key{std::string("name")});
        const std::string* name_text = name ? std::get_if<std::string>(name) : nullptr;
        if (!name_text) return std::nullopt;
        out.x = *x, out.y = *y, out.z = *z;
        out.name = *name_text;
        // Both fields are optional: an absent one leaves the value OldNode starts with, but one
        // that is present and not a number rejects the text.
        for (auto [key, slot] : {std::pair{"param1", &out.param1}, std::pair{"param2", &out.param2}}) {
            const Value* p = field(*node, Key{std::string(key)});
            if (!p) continue;
            const double* n = std::get_if<double>(p);
            if (!n) return std::nullopt;
            *slot = *n;
        }
        nodes.push_back(std::move(out));
    }
    return nodes;
}

}  // namespace mods::plotwright_parts
