// The microcontroller's command language: reading commands and parameters, the if structure,
// conditions rewritten to their result, and the commands on, off, print, after and sbi.
#include <cctype>
#include <charconv>
#include <cmath>

#include "mods/master-zintra/duvidiz_microcontroller/microcontroller.hpp"
#include "mods/master-zintra/program_runs.hpp"
#include "platform/node_metadata.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::microcontroller {

using platform::Position;
using zintra::ports::PortStates;

// Runs a microcontroller program straight from its text, without building a syntax tree.
// yc_parsecode loads the ports and the memory into a Run, whose loop reads one command after
// another, evaluates conditions by rewriting their text, and moves an index forward. Port changes
// gather in a working copy and reach the node only when the whole program was valid, while memory
// cells are saved after each command. Code given to after() comes back later through
// yc_command_after_execute and takes the same path. The parser expects text that went through
// prepare_code, since it skips no blanks itself.
std::string yc_code_remove_commentary(const std::string& text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == ':' && !quoted) return text.substr(0, i);
    }
    return text;
}

// Blanks go inside quotes as well, so print("a b") prints ab. Code quoted in after() is thereby
// prepared too and can run later as it is.
std::string prepare_code(const std::string& text) {
    std::string code;
    for (const char c : yc_code_remove_commentary(text))
        if (c != ' ' && c != '\t') code += c;
    return code;
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The search goes on behind the inserted text, so a replacement is not scanned again. from must
// not be empty, as an empty text is found everywhere.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A decimal number with optional sign, fraction and exponent, or a hexadecimal one after "0x";
// nothing for any other text and for numbers that are not finite.
std::optional<double> read_number(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::string_view rest = std::string_view(text).substr(i);
    double value = 0;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        unsigned long long whole = 0;
        const auto [end, ec] = std::from_chars(rest.data() + 2, rest.data() + rest.size(), whole, 16);
        // Stopping short of the end means trailing text, so "0x1G" is no number.
        if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
        value = double(whole);
    } else {
        // from_chars would also read a second minus sign and words such as inf and nan; asking for
        // a digit or a point first refuses them.
        if (rest.empty() || !(digit(rest[0]) || rest[0] == '.')) return std::nullopt;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// The EEPROM cell a number names, 1..256.
std::optional<std::size_t> cell_index(double number) {
    // The cell number stays 1-based, so callers subtract 1 to index the text. 0, 257 and 1.5 name
    // no cell.
    if (number < 1 || number > EEPROM_SIZE + 1 || number != std::floor(number)) return std::nullopt;
    return std::size_t(number);
}

// Any letter but A, B and C reads port d, so the caller has to check the range first.
bool port_of(const PortStates& p, char letter) {
    switch (letter) {
        case 'A': return p.a;
        case 'B': return p.b;
        case 'C': return p.c;
        default: return p.d;
    }
}
// False means the text is not a port letter. sbi then tries it as a cell number, while on and off
// pass over it.
bool yc_set_portstate(PortStates& p, const std::string& letter, bool on) {
    if (letter == "A") p.a = on;
    else if (letter == "B") p.b = on;
    else if (letter == "C") p.c = on;
    else if (letter == "D") p.d = on;
    else return false;
    return true;
}

// One binary rewrite of conditions: the leftmost operator not in first place, with a digit on
// each side, and every copy of that three-character text replaced by its result.
bool rewrite_operators(std::string& s, const char* operators, char (*result)(char, char, char)) {
    while (true) {
        // Operators are taken from the left without precedence: 1&0|1 becomes 0|1 and then 1. Each
        // round shortens the text, so the loop ends.
        const auto at = s.find_first_of(operators, 1);
        if (at == std::string::npos) return true;
        if (at + 1 >= s.size() || !digit(s[at - 1]) || !digit(s[at + 1])) return false;
        replace_all(s, s.substr(at - 1, 3), std::string(1, result(s[at - 1], s[at], s[at + 1])));
    }
}

}  // namespace

// The order of rewrites sets the precedence: ports and cells, then !, then =, then & | ~ together.
// With A on and B off, A&!B becomes 1&!0, then 1&1, then 1. The result may be text other than 0 or
// 1, even empty, so callers check it themselves.
std::optional<std::string> yc_command_parsecondition(const std::string& condition, const PortStates& ports,
                                                     const std::string& eeprom) {
    std::string s = condition;
    for (char& c : s)
        if (c >= 'A' && c <= 'D') c = port_of(ports, c) ? '1' : '0';
    // Cell references, one at a time from the left.
    for (auto at = s.find('#'); at != std::string::npos; at = s.find('#')) {
        std::size_t end = at + 1;
        while (end < s.size() && digit(s[end])) ++end;
        // A # without digits makes the whole condition invalid.
        if (end == at + 1) return std::nullopt;
        const auto number = read_number(s.substr(at + 1, end - at - 1));
        const auto index = number ? cell_index(*number) : std::nullopt;
        // A cell outside the memory is replaced by nothing, so #300 leaves an empty result and not
        // a 0.
        s.replace(at, end - at, index && *index <= eeprom.size() ? eeprom.substr(*index - 1, 1) : "");
    }
    replace_all(s, "!0", "1");
    replace_all(s, "!1", "0");
    if (!rewrite_operators(s, "=", [](char a, char, char b) { return a == b ? '1' : '0'; })) return std::nullopt;
    // Only 1 counts as true here, so 5|0 gives 0, whereas = compares the digits themselves and 5=5
    // gives 1. The last case, ~, is exclusive or.
    const auto logic = [](char a, char op, char b) {
        const bool x = a == '1', y = b == '1';
        return (op == '&' ? x && y : op == '|' ? x || y : x != y) ? '1' : '0';
    };
    if (!rewrite_operators(s, "&|~", logic)) return std::nullopt;
    return s;
}

namespace {

enum class Read { end, invalid, command };

struct Command {
    // Invalid is the default, so returning an empty Command reports a program that is not valid.
    Read read = Read::invalid;
    std::string name;
    std::size_t next = 0;  // just after the "("
};

struct IfParts {
    std::optional<std::size_t> else_after;   // just after the else mark
    std::optional<std::size_t> close_after;  // just after the closing ";"
};

// The rest of an if from `from`: "if" opens one more, ";" closes one; ">" at the first level is
// its else mark.
IfParts scan_if(const std::string& code, std::size_t from) {
    IfParts parts;
    // The count starts at 1 for the if the caller is already inside. If the text ends before the
    // count reaches 0, close_after stays empty and the callers treat the program as invalid.
    int count = 1;
    for (std::size_t i = from; i < code.size(); ++i) {
        if (code.compare(i, 2, "if") == 0) {
            ++count;
            ++i;
        } else if (code[i] == ';') {
            if (--count == 0) {
                parts.close_after = i + 1;
                return parts;
            }
        } else if (code[i] == '>' && count == 1 && !parts.else_after) {
            parts.else_after = i + 1;
        }
    }
    return parts;
}

// Collects letters up to "(" and accepts the name only if it is a known command. Running out of
// text is a normal end when no letter was read, and an error in the middle of a name.
Command parse_get_command(const std::string& code, std::size_t i) {
    while (i < code.size() && code[i] == ';') ++i;
    std::string name;
    while (true) {
        if (i >= code.size()) return {name.empty() ? Read::end : Read::invalid, name, i};
        const char c = code[i];
        if (c == '(') break;
        // Only a then-branch that has just run arrives at this mark, because a false condition
        // continues behind it. In if(A)on(B)>off(B); the mark is at index 10 and reading goes on
        // at 18, past the else part.
        if (c == '>') {  // the end of a then-branch: on after the if's closing ";"
            const auto close = scan_if(code, i + 1).close_after;
            if (!close) return {};
            i = *close;
            name.clear();
            while (i < code.size() && code[i] == ';') ++i;
            continue;
        }
        name += c;
        ++i;
    }
    // A new command needs an entry here and its own branch in run, where the last else treats
    // whatever remains as after.
    static const char* const names[] = {"on", "off", "print", "after", "sbi", "if"};
    for (const char* known : names)
        if (name == known) return {Read::command, name, i + 1};
    return {};
}

struct Params {
    std::vector<std::string> list;
    std::size_t next = 0;
};

// Splits at commas outside quotes and stops at the first unquoted ")". The quotes stay in the
// parameter, since quoted_text tells text from conditions by them. Empty parentheses give one
// empty parameter, and a missing ")" gives nothing.
std::optional<Params> parse_get_params(const std::string& code, std::size_t i) {
    Params params;
    std::string current;
    bool quoted = false;
    for (; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ')' || c == ',')) {
            params.list.push_back(current);
            current.clear();
            if (c == ')') {
                params.next = i + 1;
                return params;
            }
            continue;
        }
        current += c;
    }
    return std::nullopt;
}

bool quoted_text(const std::string& param) { return param.size() >= 2 && param.front() == '"' && param.back() == '"'; }

// One execution of a program. real and working start from the node's ports, and commands change
// only working and eeprom. code is a reference, so the text has to outlive the Run.
struct Run {
    const std::string& code;
    Position pos;
    PortStates real;
    PortStates working;
    std::string eeprom;
    platform::NodeMeta meta;

    std::optional<std::string> condition(const std::string& text) const {
        // Merging in working lets a condition see what on, off or sbi did earlier in the same run.
        return yc_command_parsecondition(text, zintra::ports::yc_merge_portstates(real, working), eeprom);
    }

    bool yc_command_print(const std::vector<std::string>& params) const {
        std::string line;
        for (const auto& p : params) {
            if (quoted_text(p)) {
                line += p.substr(1, p.size() - 2);
                continue;
            }
            const auto result = condition(p);
            // The line is written only after the last parameter, so one bad condition means
            // nothing is printed.
            if (!result || (*result != "0" && *result != "1")) return false;
            line += *result;
        }
        platform::console_line(line);
        return true;
    }

    bool yc_command_sbi(const std::vector<std::string>& params) {
        if (params.size() != 2) return false;
        const auto result = condition(params[1]);
        if (!result) return false;
        // The target is tried as a port letter first and then as a cell. With A on, sbi(3,A)
        // stores 1 at index 2. A target that is neither is passed over without making the program
        // invalid.
        if (yc_set_portstate(working, params[0], *result == "1")) return true;
        const auto number = read_number(params[0]);
        const auto index = number ? cell_index(*number) : std::nullopt;
        // A result that is not one character leaves the cell as it was.
        if (index && result->size() == 1) eeprom[*index - 1] = (*result)[0];
        return true;
    }

    bool yc_command_after(const std::vector<std::string>& params) {
        if (params.size() != 2) return false;
        const auto delay = read_number(params[0]);
        // A delay over the limit makes the program invalid, while a negative one is accepted and
        // becomes 0 below.
        if (!delay || *delay > max_after_delay || !quoted_text(params[1])) return false;
        const std::string later = params[1].substr(1, params[1].size() - 2);
        const int id = platform::random_int(1, 10000);
        // The node keeps one id, so a newer after() replaces it and the older timer finds a
        // mismatch when it fires.
        platform::set_integer(meta, "afterid", id);
        const Position at = pos;
        // The timer holds copies, because the Run and its code are gone when it fires.
        platform::call_later(std::max(0.0, *delay), [at, later, id] {
            zintra::programs::run_or_wait([at, later, id] { yc_command_after_execute(at, later, id); });
        });
        return true;
    }

    // Where the program goes on after an if, or nothing when it is not valid.
    std::optional<std::size_t> yc_command_if(std::size_t after_paren) const {
        int depth = 1;
        std::size_t end = after_paren;
        for (; end < code.size(); ++end) {
            if (code[end] == '(') ++depth;
            else if (code[end] == ')' && --depth == 0) break;
        }
        if (end >= code.size()) return std::nullopt;
        // For if(A)on(B)>off(B); the condition is the single letter at index 3. With A on, the
        // program goes on at 5; with A off, at 11, just after the else mark. Without an else mark
        // it would go on after the closing ";".
        const auto result = condition(code.substr(after_paren, end - after_paren));
        if (result == "1") return end + 1;
        // An invalid condition holds no value and equals neither text, so it ends here too.
        if (result != "0") return std::nullopt;
        const auto parts = scan_if(code, end + 1);
        if (!parts.close_after) return std::nullopt;
        return parts.else_after ? parts.else_after : parts.close_after;
    }

    // The index moves forward on every pass, jumps included, so a program cannot loop within one
    // run.
    bool run() {
        std::size_t i = 0;
        while (true) {
            const Command command = parse_get_command(code, i);
            if (command.read == Read::end) return true;
            if (command.read == Read::invalid) return false;
            if (command.name == "if") {
                const auto next = yc_command_if(command.next);
                if (!next) return false;
                i = *next;
                continue;
            }
            const auto params = parse_get_params(code, command.next);
            if (!params) return false;
            bool ok = true;
            if (command.name == "on" || command.name == "off")
                for (const auto& p : params->list) yc_set_portstate(working, p, command.name == "on");
            else if (command.name == "print") ok = yc_command_print(params->list);
            else if (command.name == "sbi") ok = yc_command_sbi(params->list);
            else ok = yc_command_after(params->list);
            // Saving comes before the check of ok, so cells written before a failing command keep
            // their new values although the ports are not applied.
            platform::set_text(meta, "eeprom", eeprom);
            if (!ok) return false;
            i = params->next;
        }
    }
};

std::string stored_eeprom(const platform::NodeMeta& meta) {
    std::string eeprom = platform::get_text(meta, "eeprom");
    // Missing cells are filled with 0 up to 256 characters, which lets sbi write any cell that
    // cell_index accepts without growing the text.
    eeprom.resize(EEPROM_SIZE + 1, '0');
    return eeprom;
}

}  // namespace

bool yc_parsecode(const std::string& code, const Position& pos) {
    // Code from after() passes through here too, so the size limit covers it as well.
    if (code.size() > max_program_size) return false;
    const auto real = zintra::ports::yc_get_real_portstates(pos);
    const auto driven = zintra::ports::yc_get_virtual_portstates(pos);
    if (!driven) return false;
    const auto meta = platform::node_meta(pos);
    Run run{code, pos, real, *driven, stored_eeprom(meta), meta};
    if (!run.run()) return false;
    // Ports are applied once, after the whole program. A port switched on and off again in one run
    // causes no change, and an invalid program leaves the outputs as they were.
    yc_action(pos, run.working);
    return true;
}

void yc_command_after_execute(const Position& pos, const std::string& code, int id) {
    const auto meta = platform::node_meta(pos);
    // Only the timer whose id is still stored may run. The code it runs may call after() again,
    // which stores a new id and so continues the chain.
    if (platform::get_integer(meta, "afterid") != id) return;
    const bool ok = yc_parsecode(code, pos);
    platform::set_text(meta, "info_text", ok ? "Working Microcontroller" : "Code in after() not valid!");
}

}  // namespace mods::microcontroller
