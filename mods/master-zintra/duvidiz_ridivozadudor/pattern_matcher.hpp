#pragma once
// A backtracking matcher for the string patterns of players' programs: character classes and
// sets, the four repetitions, anchors, captures, balanced pairs, frontiers and back references.
// It knows nothing of Lua: a malformed pattern throws PatternError, and every step of work is
// reported to a StepMeter, which may end the match by throwing.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace mods::ridivozadudor {

struct PatternError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class StepMeter {
public:
    virtual void add(long steps) = 0;

protected:
    ~StepMeter() = default;
};

class PatternMatcher {
public:
    static constexpr int max_captures = 32;
    static constexpr int max_nesting = 200;  // recursive calls of one match attempt

    struct Capture {
        enum class Kind { open, text, position };
        Kind kind = Kind::open;
        std::size_t start = 0;   // into the subject
        std::size_t length = 0;  // of a text capture
    };

    // The pattern ends at its first zero byte: a zero is written %z.
    PatternMatcher(std::string_view subject, std::string_view pattern, StepMeter& meter);

    // Tries the pattern, from pattern offset `from`, at subject offset `at`; the end of the match.
    std::optional<std::size_t> match_at(std::size_t at, std::size_t from = 0);

    // Of the last successful match.
    int capture_count() const { return count_; }
    const Capture& capture(int i) const { return captures_[static_cast<std::size_t>(i)]; }
    std::string_view pattern() const { return pattern_; }

private:
    std::optional<std::size_t> match(std::size_t s, std::size_t p);
    std::optional<std::size_t> open_capture(std::size_t s, std::size_t p, Capture::Kind kind);
    std::optional<std::size_t> close_capture(std::size_t s, std::size_t p);
    std::optional<std::size_t> balanced_end(std::size_t s, std::size_t p) const;
    std::optional<std::size_t> back_reference_end(std::size_t s, char digit) const;
    std::optional<std::size_t> repeat_greedy(std::size_t s, std::size_t item, std::size_t item_end);
    std::optional<std::size_t> repeat_lazy(std::size_t s, std::size_t item, std::size_t item_end);

    // Where the single-character class at p ends.
    std::size_t class_end(std::size_t p) const;
    // Whether subject byte c belongs to the single-character class [p, end).
    bool class_has(unsigned char c, std::size_t p, std::size_t end) const;
    // Whether c belongs to the set whose '[' is at open and ']' at close.
    bool set_has(unsigned char c, std::size_t open, std::size_t close) const;
    bool subject_has(std::size_t s, std::size_t item, std::size_t item_end) const {
        return s < subject_.size() && class_has(static_cast<unsigned char>(subject_[s]), item, item_end);
    }
    char pattern_at(std::size_t p) const { return p < pattern_.size() ? pattern_[p] : '\0'; }

    std::string_view subject_;
    std::string_view pattern_;
    StepMeter& meter_;
    std::array<Capture, max_captures> captures_{};
    int count_ = 0;
    int nesting_ = 0;
};

// Whether byte c is in the class named by letter (the letters of %a, %d ...; upper case for the
// complement); any other letter stands for itself.
bool in_letter_class(unsigned char c, unsigned char letter);

}  // namespace mods::ridivozadudor
