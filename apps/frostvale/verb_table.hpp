#pragma once
// The console's verb tables: each verb carries its usage and the kinds of its arguments, and
// every argument is read and checked here, in one place, before the verb's handler runs. A
// handler gets the values already read; a line whose arguments do not fit is refused with the
// verb's usage or the reason the argument was wrong.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/frostvale/answer.hpp"
#include "apps/frostvale/line_words.hpp"
#include "apps/frostvale/parsed.hpp"
#include "engine/client/player_actions.hpp"
#include "platform/command_records.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace console {

enum class Kind {
    node_position,  // three words X Y Z: whole numbers within the world
    point,          // three words X Y Z: real numbers within the world
    real,           // a finite real number within min..max
    whole,          // a whole number within min..max
    word,           // any word (a name, a list, a method)
    face,           // +x -x +y -y +z -z
    keys,           // KEY,KEY... or none
    slot,           // LOCATION:LIST:SLOT
    privileges,     // PRIV,PRIV...
    grid,           // ROW/ROW/ROW
    rest,           // the rest of the line, trailing blanks dropped (one word at least)
    text,           // the rest of the line exactly as written, trailing blanks kept (chat)
    form_fields,    // the rest of the line as FIELD=VALUE pairs (maybe none)
};

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

struct Param {
    Kind kind;
    std::string_view name;  // as reasons name it: "X", "SECONDS", "COUNT", ...
    double min = -unbounded;
    double max = unbounded;
    bool optional = false;  // the optional parameters trail, and are given all together or not at all
};

using Grid = std::vector<std::vector<std::string>>;

// The values read for a verb's parameters, by parameter index.
class Args {
public:
    // A face is a platform::Vector, which is a Position.
    using Value =
        std::variant<std::monostate, platform::Position, double, std::int64_t, std::string, platform::ControlState,
                     engine::InventorySlotRef, platform::PrivilegeSet, Grid, platform::FormFields>;

    explicit Args(std::vector<Value> values) : values_(std::move(values)) {}
    Args(const Args& args, bool other_form) : values_(args.values_), other_form_(other_form) {}
    // Whether the words were read as the verb's other form.
    bool other_form() const { return other_form_; }
    // Whether the parameter was given (optional ones may be left out).
    bool given(std::size_t i) const { return !std::holds_alternative<std::monostate>(values_.at(i)); }
    template <class T> const T& get(std::size_t i) const { return std::get<T>(values_.at(i)); }
    const platform::Position& position(std::size_t i) const { return get<platform::Position>(i); }
    double real(std::size_t i) const { return get<double>(i); }
    std::int64_t whole(std::size_t i) const { return get<std::int64_t>(i); }
    const std::string& text(std::size_t i) const { return get<std::string>(i); }

private:
    std::vector<Value> values_;
    bool other_form_ = false;
};

// Reads the words from `first` on as the parameters say; the refusal names the usage when the
// number of words does not fit, else what was wrong with the argument.
Parsed<Args> read_args(std::span<const Param> params, std::string_view usage, const Words& words, std::size_t first);

// Whether that many words fit the parameters (the optional ones given all or none).
bool words_fit(std::span<const Param> params, std::size_t given);

// One verb of a table: its word, its usage ("give NAME ITEMSTRING"), its parameters and what
// it does; a verb with two forms ("NAME use X Y Z FACE", "NAME use OBJECT") has the second's
// parameters too, taken when the number of words fits it and not the first.
template <class Handler> struct Verb {
    Verb(std::string_view word_, std::string_view usage_, std::vector<Param> params_, Handler handler_,
         std::vector<Param> other_form_ = {})
        : word(word_),
          usage(usage_),
          params(std::move(params_)),
          handler(handler_),
          other_form(std::move(other_form_)) {}

    std::string_view word;
    std::string_view usage;
    std::vector<Param> params;
    Handler handler;
    std::vector<Param> other_form;
};

// The verb's arguments from word `first` on, in whichever of its forms the words fit.
template <class Handler> Parsed<Args> read_verb_args(const Verb<Handler>& verb, const Words& words, std::size_t first) {
    const std::size_t given = words.size() > first ? words.size() - first : 0;
    if (!verb.other_form.empty() && !words_fit(verb.params, given) && words_fit(verb.other_form, given)) {
        const auto args = read_args(verb.other_form, verb.usage, words, first);
        if (!args) return args;
        return Args(*args, true);
    }
    return read_args(verb.params, verb.usage, words, first);
}

// The verb of that word in the table; nullptr when there is none.
template <class Handler>
const Verb<Handler>* find_verb(const std::vector<Verb<Handler>>& table, std::string_view word) {
    for (const auto& verb : table)
        if (verb.word == word) return &verb;
    return nullptr;
}

}  // namespace console
