/*
 * Turns the words of a console line into typed values, checking each one completely before any
 * verb acts on it. Readers return a Parsed that holds either the value or a reason text, so bad
 * input travels back as a refusal and not as an exception. The two position readers share
 * parse_three and differ only in the callback that reads one coordinate. The list readers walk a
 * shrinking view of the word, cutting at a separator until none is left. No state is kept between
 * calls.
 */
#include "apps/frostvale/argument_parsing.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/map/world_pos.hpp"

namespace console {

namespace {

// Puts the offending word in quotes for a reason text. Nothing is escaped here; Answer::refused
// escapes the whole reason later.
std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// The cast to unsigned char is needed because isalnum is undefined for negative values, which
// bytes above 127 can be where char is signed.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Both the number of rows and the number of cells per row.
constexpr std::size_t grid_size = 3;
constexpr const char* axis_names[] = {"X", "Y", "Z"};

// Reads three consecutive words through `read`, which gets the word and its axis name so that a
// reason can say which coordinate was wrong. The first bad or missing coordinate ends the reading;
// its reason is passed on unchanged by failure_of.
template <class Reader> Parsed<platform::Position> parse_three(const Words& words, std::size_t first, Reader read) {
    double v[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        if (first + i >= words.size()) return Parsed<platform::Position>::failure("a position needs X Y Z");
        const Parsed<double> value = read(words[first + i], axis_names[i]);
        if (!value) return Parsed<platform::Position>::failure_of(value);
        v[i] = *value;
    }
    return platform::Position{v[0], v[1], v[2]};
}

}  // namespace

// Checks the spelling first and the size second, so that "12x" is reported as not a whole number
// while a number with too many digits is reported as out of range.
Parsed<std::int64_t> parse_whole(std::string_view word, std::string_view what, std::int64_t min, std::int64_t max) {
    const std::string range = " (" + std::to_string(min) + ".." + std::to_string(max) + ")";
    std::string_view digits = word;
    // Only one sign is taken off, so "+-5" still has a '-' among its digits and is refused.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    const bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!all_digits)
        return Parsed<std::int64_t>::failure(std::string(what) + " must be a whole number, not " + quoted(word));
    std::int64_t value = 0;
    // from_chars accepts a leading '-' but not a '+', so the plus is stepped over. front() is
    // allowed here because the digit check has already refused an empty word.
    const char* begin = word.data() + (word.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, word.data() + word.size(), value);
    // from_chars reports a value beyond 64 bits through ec, and min and max are inclusive: with
    // 1..9, "+9" gives 9 and "10" is refused.
    if (ec != std::errc() || end != word.data() + word.size() || value < min || value > max)
        return Parsed<std::int64_t>::failure(std::string(what) + " " + std::string(word) + " is out of range" + range);
    return value;
}

Parsed<double> parse_real(std::string_view word, std::string_view what) {
    std::string_view text = word;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also understands "inf" and "nan"; the isfinite test keeps them out, so callers
    // can compare and round the value without special cases.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return Parsed<double>::failure(std::string(what) + " must be a number, not " + quoted(word));
    return value;
}

Parsed<platform::Position> parse_node_position(const Words& words, std::size_t first) {
    // parse_whole does the range check here, so a fraction such as "1.5" is refused and not
    // rounded to a node.
    return parse_three(words, first, [](std::string_view word, std::string_view axis) -> Parsed<double> {
        const auto v = parse_whole(word, axis, -engine::map_limit, engine::map_limit);
        if (!v) return Parsed<double>::failure_of(v);
        return static_cast<double>(*v);
    });
}

Parsed<platform::Position> parse_point(const Words& words, std::size_t first) {
    return parse_three(words, first, [](std::string_view word, std::string_view axis) -> Parsed<double> {
        const auto v = parse_real(word, axis);
        if (!v) return v;
        // The limits themselves are still inside the world. The range test comes after parse_real,
        // so the value is known to be finite and both comparisons mean something.
        if (*v < -engine::map_limit || *v > engine::map_limit)
            return Parsed<double>::failure(std::string(axis) + " " + std::string(word) + " is outside the world (" +
                                           std::to_string(-engine::map_limit) + ".." +
                                           std::to_string(engine::map_limit) + ")");
        return v;
    });
}

// A single pass with `i` as the cursor; each round of the outer loop reads one pair. For a=1 b="x
// y" the result maps a to 1 and b to the three characters x y. Text that is empty or all blanks
// gives an empty set of fields, not a failure.
Parsed<platform::FormFields> parse_form_fields(std::string_view text) {
    using Result = Parsed<platform::FormFields>;
    platform::FormFields fields;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i == text.size()) return fields;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '=' && !is_blank(text[i])) ++i;
        const std::string_view field = text.substr(start, i - start);
        // The name ends at '=', a blank or the end of the text. Only '=' may follow it, so a blank
        // before the '=' is refused too.
        if (i == text.size() || text[i] != '=')
            return Result::failure("a form field is written FIELD=VALUE, not " + quoted(field));
        if (field.empty()) return Result::failure("a form field needs a name before '='");
        ++i;  // '='
        std::string value;
        // A quote opens a quoted value only directly after '='. Further on in an unquoted value it
        // is an ordinary character.
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    value += c;
                    continue;
                }
                // A backslash as the very last character has nothing to escape. This break leaves
                // the loop with closed still false, so the text is refused for its missing quote.
                if (i == text.size()) break;
                // The breaks in the cases leave only the switch; the loop goes on with the next
                // character.
                switch (const char e = text[i++]) {
                    case 'n': value += '\n'; break;
                    case 't': value += '\t'; break;
                    case '"': value += '"'; break;
                    case '\\': value += '\\'; break;
                    default:
                        return Result::failure(std::string("unknown escape \\") + e + " in the value of " +
                                               quoted(field));
                }
            }
            if (!closed) return Result::failure("the quoted value of " + quoted(field) + " has no closing quote");
            // Without this test, a="1"b=2 would be read as two fields although nothing separates
            // them.
            if (i < text.size() && !is_blank(text[i]))
                return Result::failure("a blank must follow the quoted value of " + quoted(field));
        } else {
            // An unquoted value runs to the next blank and may be empty: "a=" sets a to the empty
            // string. Backslashes in it are kept as they are.
            const std::size_t value_start = i;
            while (i < text.size() && !is_blank(text[i])) ++i;
            value = std::string(text.substr(value_start, i - value_start));
        }
        // A field given twice keeps its last value.
        fields[std::string(field)] = std::move(value);
    }
}

// Starts from a full 3x3 grid of empty strings and fills in what is named, so short rows and
// left-out rows need no padding: "a,b/-,c" gives a, b, empty, then empty, c, empty, then an empty
// row.
Parsed<std::vector<std::vector<std::string>>> parse_grid(std::string_view word) {
    using Result = Parsed<std::vector<std::vector<std::string>>>;
    std::vector<std::vector<std::string>> rows(grid_size, std::vector<std::string>(grid_size));
    std::size_t row = 0;
    std::string_view rest = word;
    while (true) {
        // Tested at the start of a round, so it is reached only when a '/' has followed the third
        // row.
        if (row == grid_size) return Result::failure("the craft grid has at most 3 rows");
        const std::size_t slash = rest.find('/');
        // find gives npos when no '/' is left, and substr then takes all that remains, which makes
        // the last row no special case.
        std::string_view cells = rest.substr(0, slash);
        std::size_t column = 0;
        while (true) {
            const std::size_t comma = cells.find(',');
            const std::string_view cell = cells.substr(0, comma);
            if (column == grid_size) return Result::failure("a row of the craft grid has at most 3 cells");
            // An empty word, a doubled comma and a trailing '/' all end up here, because a gap
            // must be written out as "-".
            if (cell.empty()) return Result::failure("an empty cell of the craft grid is written \"-\"");
            if (cell != "-") rows[row][column] = std::string(cell);
            ++column;
            if (comma == std::string_view::npos) break;
            cells.remove_prefix(comma + 1);
        }
        ++row;
        if (slash == std::string_view::npos) return rows;
        rest.remove_prefix(slash + 1);
    }
}

// Splits at commas and checks each name before inserting it. An empty name counts as malformed, so
// an empty word, "a,,b" and "a," are refused.
Parsed<platform::PrivilegeSet> parse_privileges(std::string_view word) {
    platform::PrivilegeSet privileges;
    std::string_view rest = word;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        bool well_formed = !name.empty();
        for (const char c : name) well_formed = well_formed && is_name_char(c);
        if (!well_formed)
            return Parsed<platform::PrivilegeSet>::failure(quoted(name) +
                                                           " is not a privilege name (letters, digits and '_')");
        privileges.insert(std::string(name));
        if (comma == std::string_view::npos) return privileges;
        rest.remove_prefix(comma + 1);
    }
}

Parsed<platform::Vector> parse_face(std::string_view word) {
    const auto fail = [&] {
        return Parsed<platform::Vector>::failure(quoted(word) + " is not a face (+x -x +y -y +z -z)");
    };
    // The size test comes first and guards the reads of word[0] and word[1].
    if (word.size() != 2 || (word[0] != '+' && word[0] != '-')) return fail();
    // The sign goes on the one axis named: "-y" gives (0, -1, 0).
    const double sign = word[0] == '+' ? 1 : -1;
    switch (word[1]) {
        case 'x': return platform::Vector{sign, 0, 0};
        case 'y': return platform::Vector{0, sign, 0};
        case 'z': return platform::Vector{0, 0, sign};
        default: return fail();
    }
}

// Each name is mapped to the address of its flag in `keys`, so one loop can set any of them.
// Naming a key twice has no further effect. "none" counts only as the whole word; "up,none" is
// refused.
Parsed<platform::ControlState> parse_control_keys(std::string_view word) {
    platform::ControlState keys;
    if (word == "none") return keys;
    const auto key_named = [&](std::string_view name) -> bool* {
        if (name == "up") return &keys.up;
        if (name == "down") return &keys.down;
        if (name == "left") return &keys.left;
        if (name == "right") return &keys.right;
        if (name == "jump") return &keys.jump;
        if (name == "sneak") return &keys.sneak;
        if (name == "LMB") return &keys.LMB;
        return nullptr;
    };
    for (std::string_view rest = word;;) {
        const auto comma = rest.find(',');
        bool* key = key_named(rest.substr(0, comma));
        if (!key)
            return Parsed<platform::ControlState>::failure(
                quoted(word) + " is not a list of keys (up down left right jump sneak LMB) or none");
        *key = true;
        if (comma == std::string_view::npos) return keys;
        rest.remove_prefix(comma + 1);
    }
}

// Splits from the right, because LOCATION may itself contain colons: "nodemeta:1,2,3:main:4" has
// the location "nodemeta:1,2,3", the list "main" and the slot 4.
Parsed<engine::InventorySlotRef> parse_slot_ref(std::string_view word) {
    using Result = Parsed<engine::InventorySlotRef>;
    const auto fail = [&] {
        return Result::failure(quoted(word) +
                               " is not a slot (LOCATION:LIST:SLOT, LOCATION player, node@X,Y,Z or detached@NAME)");
    };
    const auto last = word.rfind(':');
    // A colon at index 0 leaves no room for a second one, and last - 1 below would wrap around to
    // npos and search the whole word again.
    if (last == std::string_view::npos || last == 0) return fail();
    const auto middle = word.rfind(':', last - 1);
    if (middle == std::string_view::npos) return fail();
    int slot = 0;
    const std::string_view digits = word.substr(last + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return fail();
    engine::InventorySlotRef ref{std::string(word.substr(0, middle)),
                                 std::string(word.substr(middle + 1, last - middle - 1)), slot};
    if (ref.list.empty() || ref.location.empty()) return fail();
    // Rewrites the short forms to the full location names; 5 and 9 are the lengths of "node@" and
    // "detached@". "node@1,2,3" becomes "nodemeta:1,2,3". Other locations pass through unchanged.
    if (ref.location == "player") ref.location = "current_player";
    else if (ref.location.starts_with("node@")) ref.location = "nodemeta:" + ref.location.substr(5);
    else if (ref.location.starts_with("detached@")) ref.location = "detached:" + ref.location.substr(9);
    return ref;
}

}  // namespace console
