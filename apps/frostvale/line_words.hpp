#pragma once
// One console line cut into blank-separated words, each remembering where it starts so that a
// verb can take the raw rest of the line (chat text, an ItemString, form fields).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Spaces and tabs separate words.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

class Words {
public:
    explicit Words(std::string_view line);

    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    std::string_view operator[](std::size_t i) const { return words_[i].text; }
    // The line from word i to its end as written, trailing blanks dropped; "" past the last word.
    std::string_view rest(std::size_t i) const;
    // The same with its trailing blanks, as typed.
    std::string_view rest_as_written(std::size_t i) const;

private:
    struct Word {
        std::string_view text;
        std::size_t offset;
    };
    std::string_view line_;
    std::vector<Word> words_;
};

// Whether the line is answered at all: blank lines and lines whose first non-blank
// character is '#' are not.
bool is_silent_line(std::string_view line);

}  // namespace console
