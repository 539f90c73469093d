/*
 * Checks a verb's words against its parameter list and turns them into typed values. The number of
 * words is settled first, so the readers can index words without checking again. Then the
 * parameters are read from left to right, and the first one that fails ends the reading with its
 * reason.
 */
#include "apps/frostvale/verb_table.hpp"

#include <cmath>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/console_text.hpp"

namespace console {

namespace {

std::size_t words_taken(Kind kind) { return kind == Kind::node_position || kind == Kind::point ? 3 : 1; }

bool takes_the_rest(Kind kind) { return kind == Kind::rest || kind == Kind::text || kind == Kind::form_fields; }

Parsed<Args::Value> fail(std::string reason) { return Parsed<Args::Value>::failure(std::move(reason)); }

// Wraps a typed result in the variant and passes a failure's reason on unchanged.
template <class T> Parsed<Args::Value> value_of(const Parsed<T>& parsed) {
    if (!parsed) return fail(parsed.error());
    return Args::Value{*parsed};
}

Parsed<Args::Value> read_real(const Param& param, std::string_view word) {
    const auto value = parse_real(word, param.name);
    if (!value) return fail(value.error());
    // Both bounds are included.
    if (*value >= param.min && *value <= param.max) return Args::Value{*value};
    const std::string name(param.name);
    // Without an upper bound the reason names the lower one only, and a minimum of 0 reads as
    // "must not be negative".
    if (param.max == unbounded)
        return fail(name + (param.min == 0 ? " must not be negative" : " must be at least " + real_text(param.min)));
    return fail(name + " must be " + real_text(param.min) + " to " + real_text(param.max));
}

Parsed<Args::Value> read_one(const Param& param, const Words& words, std::size_t at) {
    switch (param.kind) {
        case Kind::node_position: return value_of(parse_node_position(words, at));
        case Kind::point: return value_of(parse_point(words, at));
        case Kind::real: return read_real(param, words[at]);
        case Kind::whole:
            // The bounds are doubles, and an infinite one cannot be converted to an integer, so a
            // whole parameter must state finite bounds in its table.
            return value_of(parse_whole(words[at], param.name, static_cast<std::int64_t>(param.min),
                                        static_cast<std::int64_t>(param.max)));
        case Kind::word: return Args::Value{std::string(words[at])};
        case Kind::face: return value_of(parse_face(words[at]));
        case Kind::keys: return value_of(parse_control_keys(words[at]));
        case Kind::slot: return value_of(parse_slot_ref(words[at]));
        case Kind::privileges: return value_of(parse_privileges(words[at]));
        case Kind::grid: return value_of(parse_grid(words[at]));
        case Kind::rest: return Args::Value{std::string(words.rest(at))};
        case Kind::text: return Args::Value{std::string(words.rest_as_written(at))};
        case Kind::form_fields: return value_of(parse_form_fields(words.rest(at)));
    }
    return fail("unknown argument kind");
}

}  // namespace

namespace {

struct WordCounts {
    std::size_t required = 0, optional = 0;
    bool rest = false, rest_required = false;
};

WordCounts word_counts(std::span<const Param> params) {
    WordCounts counts;
    for (const Param& param : params) {
        if (takes_the_rest(param.kind)) {
            counts.rest = true;
            // `form_fields` may match no words at all, so only `rest` and `text` can demand one.
            counts.rest_required = !param.optional && (param.kind == Kind::rest || param.kind == Kind::text);
            continue;
        }
        (param.optional ? counts.optional : counts.required) += words_taken(param.kind);
    }
    return counts;
}

}  // namespace

bool words_fit(std::span<const Param> params, std::size_t given) {
    const WordCounts counts = word_counts(params);
    // A word followed by a required text needs at least 2 words; a word followed by form fields
    // needs at least 1.
    if (counts.rest) return given >= counts.required + (counts.rest_required ? 1 : 0);
    // Three required words and one optional, as in `snowbiome`, accept 3 or 4 words.
    return given == counts.required || (counts.optional > 0 && given == counts.required + counts.optional);
}

Parsed<Args> read_args(std::span<const Param> params, std::string_view usage, const Words& words, std::size_t first) {
    // The sizes are unsigned, so the test keeps a short line from wrapping round to a huge count.
    const std::size_t given = words.size() > first ? words.size() - first : 0;
    if (!words_fit(params, given)) return Parsed<Args>::failure("expected: " + std::string(usage));
    const WordCounts counts = word_counts(params);
    const bool with_optional = !counts.rest && counts.optional > 0 && given == counts.required + counts.optional;

    // Every value starts as `monostate`, which `Args::given` reports as not given, so skipped
    // parameters keep their index.
    std::vector<Args::Value> values(params.size());
    std::size_t at = first;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param& param = params[i];
        // A parameter that takes the rest is read even when optional, perhaps with no words left.
        if (param.optional && !with_optional && !takes_the_rest(param.kind)) continue;
        auto value = read_one(param, words, at);
        if (!value) return Parsed<Args>::failure(value.error());
        values[i] = *value;
        // A position moves on by 3 words, so one read at word 1 leaves the next parameter at word
        // 4. A parameter that takes the rest also counts as 1 here, so it must come last.
        at += words_taken(param.kind);
    }
    return Args(std::move(values));
}

}  // namespace console
