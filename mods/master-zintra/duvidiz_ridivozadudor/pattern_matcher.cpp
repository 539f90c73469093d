#include "mods/master-zintra/duvidiz_ridivozadudor/pattern_matcher.hpp"

#include <cctype>

namespace mods::ridivozadudor {

namespace {

constexpr char escape = '%';

class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) {
        if (++depth_ > PatternMatcher::max_nesting) {
            --depth_;
            throw PatternError("The pattern is too complex");
        }
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth_;
};

}  // namespace

bool in_letter_class(unsigned char c, unsigned char letter) {
    bool in;
    switch (std::tolower(letter)) {
        case 'a': in = std::isalpha(c); break;
        case 'c': in = std::iscntrl(c); break;
        case 'd': in = std::isdigit(c); break;
        case 'l': in = std::islower(c); break;
        case 'p': in = std::ispunct(c); break;
        case 's': in = std::isspace(c); break;
        case 'u': in = std::isupper(c); break;
        case 'w': in = std::isalnum(c); break;
        case 'x': in = std::isxdigit(c); break;
        case 'z': in = c == 0; break;
        default: return c == letter;
    }
    return std::isupper(letter) ? !in : in;
}

PatternMatcher::PatternMatcher(std::string_view subject, std::string_view pattern, StepMeter& meter)
    : subject_(subject), pattern_(pattern.substr(0, pattern.find('\0'))), meter_(meter) {}

std::optional<std::size_t> PatternMatcher::match_at(std::size_t at, std::size_t from) {
    count_ = 0;
    nesting_ = 0;
    return match(at, from);
}

std::size_t PatternMatcher::class_end(std::size_t p) const {
    const char first = pattern_[p++];
    if (first == escape) {
        if (p >= pattern_.size()) throw PatternError("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (first != '[') return p;
    if (pattern_at(p) == '^') ++p;
    // The first member is taken whatever it is, so "[]" and "[^]" open a set holding ']'.
    do {
        if (p >= pattern_.size()) throw PatternError("malformed pattern (missing ']')");
        const char member = pattern_[p++];
        if (member == escape && p < pattern_.size()) ++p;
    } while (pattern_at(p) != ']');
    return p + 1;
}

bool PatternMatcher::set_has(unsigned char c, std::size_t open, std::size_t close) const {
    std::size_t p = open + 1;
    const bool complement = pattern_[p] == '^';
    if (complement) ++p;
    for (; p < close; ++p) {
        const auto member = static_cast<unsigned char>(pattern_[p]);
        if (member == escape) {
            ++p;
            if (in_letter_class(c, static_cast<unsigned char>(pattern_[p]))) return !complement;
        } else if (pattern_[p + 1] == '-' && p + 2 < close) {
            if (member <= c && c <= static_cast<unsigned char>(pattern_[p + 2])) return !complement;
            p += 2;
        } else if (member == c) {
            return !complement;
        }
    }
    return complement;
}

bool PatternMatcher::class_has(unsigned char c, std::size_t p, std::size_t end) const {
    switch (pattern_[p]) {
        case '.': return true;
        case escape: return in_letter_class(c, static_cast<unsigned char>(pattern_[p + 1]));
        case '[': return set_has(c, p, end - 1);
        default: return static_cast<unsigned char>(pattern_[p]) == c;
    }
}

std::optional<std::size_t> PatternMatcher::open_capture(std::size_t s, std::size_t p, Capture::Kind kind) {
    if (count_ >= max_captures) throw PatternError("too many captures");
    captures_[static_cast<std::size_t>(count_)] = {kind, s, 0};
    ++count_;
    const auto end = match(s, p);
    if (!end) --count_;
    return end;
}

std::optional<std::size_t> PatternMatcher::close_capture(std::size_t s, std::size_t p) {
    int innermost_open = count_ - 1;
    while (innermost_open >= 0 && captures_[static_cast<std::size_t>(innermost_open)].kind != Capture::Kind::open)
        --innermost_open;
    if (innermost_open < 0) throw PatternError("invalid pattern capture");
    Capture& closing = captures_[static_cast<std::size_t>(innermost_open)];
    closing.kind = Capture::Kind::text;
    closing.length = s - closing.start;
    const auto end = match(s, p);
    if (!end) closing.kind = Capture::Kind::open;
    return end;
}

std::optional<std::size_t> PatternMatcher::balanced_end(std::size_t s, std::size_t p) const {
    if (p + 1 >= pattern_.size()) throw PatternError("unbalanced pattern");
    const char opening = pattern_[p];
    const char closing = pattern_[p + 1];
    if (s >= subject_.size() || subject_[s] != opening) return std::nullopt;
    int depth = 1;
    for (std::size_t i = s + 1; i < subject_.size(); ++i) {
        if (subject_[i] == closing) {
            if (--depth == 0) {
                meter_.add(static_cast<long>(i - s));
                return i + 1;
            }
        } else if (subject_[i] == opening) {
            ++depth;
        }
    }
    meter_.add(static_cast<long>(subject_.size() - s));
    return std::nullopt;
}

std::optional<std::size_t> PatternMatcher::back_reference_end(std::size_t s, char digit) const {
    const int index = digit - '1';
    if (index < 0 || index >= count_ || captures_[static_cast<std::size_t>(index)].kind == Capture::Kind::open)
        throw PatternError("invalid capture index");
    const Capture& earlier = captures_[static_cast<std::size_t>(index)];
    if (earlier.kind == Capture::Kind::position) return std::nullopt;  // a position is no text to repeat
    if (subject_.size() - s < earlier.length) return std::nullopt;
    if (subject_.substr(s, earlier.length) != subject_.substr(earlier.start, earlier.length)) return std::nullopt;
    return s + earlier.length;
}

std::optional<std::size_t> PatternMatcher::repeat_greedy(std::size_t s, std::size_t item, std::size_t item_end) {
    std::size_t taken = 0;
    while (subject_has(s + taken, item, item_end)) ++taken;
    meter_.add(static_cast<long>(taken));
    for (std::size_t back = 0; back <= taken; ++back)
        if (const auto end = match(s + taken - back, item_end + 1)) return end;
    return std::nullopt;
}

std::optional<std::size_t> PatternMatcher::repeat_lazy(std::size_t s, std::size_t item, std::size_t item_end) {
    for (;;) {
        if (const auto end = match(s, item_end + 1)) return end;
        if (!subject_has(s, item, item_end)) return std::nullopt;
        ++s;
        meter_.add(1);
    }
}

// Walks the pattern item by item; an item that can match in more than one way tries the rest
// of the pattern after each way in turn, through a nested call.
std::optional<std::size_t> PatternMatcher::match(std::size_t s, std::size_t p) {
    const Nesting nesting(nesting_);
    for (;;) {
        meter_.add(1);
        if (p >= pattern_.size()) return s;
        const char item = pattern_[p];
        if (item == '(') {
            if (pattern_at(p + 1) == ')') return open_capture(s, p + 2, Capture::Kind::position);
            return open_capture(s, p + 1, Capture::Kind::open);
        }
        if (item == ')') return close_capture(s, p + 1);
        if (item == '$' && p + 1 == pattern_.size()) return s == subject_.size() ? std::optional(s) : std::nullopt;
        if (item == escape && p + 1 < pattern_.size()) {
            const char kind = pattern_[p + 1];
            if (kind == 'b') {
                const auto end = balanced_end(s, p + 2);
                if (!end) return std::nullopt;
                s = *end;
                p += 4;
                continue;
            }
            if (kind == 'f') {
                p += 2;
                if (pattern_at(p) != '[') throw PatternError("missing '[' after '%f' in pattern");
                const std::size_t set_end = class_end(p);
                const auto before = static_cast<unsigned char>(s == 0 ? '\0' : subject_[s - 1]);
                const auto after = static_cast<unsigned char>(s < subject_.size() ? subject_[s] : '\0');
                if (set_has(before, p, set_end - 1) || !set_has(after, p, set_end - 1)) return std::nullopt;
                p = set_end;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(kind))) {
                const auto end = back_reference_end(s, kind);
                if (!end) return std::nullopt;
                s = *end;
                p += 2;
                continue;
            }
        }

        const std::size_t item_end = class_end(p);
        const bool one = subject_has(s, p, item_end);
        switch (pattern_at(item_end)) {
            case '?':
                if (one) {
                    if (const auto end = match(s + 1, item_end + 1)) return end;
                }
                p = item_end + 1;
                continue;
            case '*': return repeat_greedy(s, p, item_end);
            case '+': return one ? repeat_greedy(s + 1, p, item_end) : std::nullopt;
            case '-': return repeat_lazy(s, p, item_end);
            default:
                if (!one) return std::nullopt;
                ++s;
                p = item_end;
        }
    }
}

}  // namespace mods::ridivozadudor
