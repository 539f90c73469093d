// The string functions a program can make costly, bounded: string.rep by the size of its
// result, and find, match, gmatch and gsub by the length of their subject and by the steps of
// their matcher, which count against the run's budget and its deadline.
#include <optional>
#include <string>
#include <string_view>

#include "mods/master-zintra/duvidiz_ridivozadudor/pattern_matcher.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox_context.hpp"

namespace mods::ridivozadudor {

namespace {

// A pattern without any of these before its first zero byte is searched for as plain text.
constexpr std::string_view magic_characters = "^$*+?.([%-";

// Every call of a pattern function makes its own meter, but the count lives in the RunContext, so
// a program cannot renew its budget by splitting work over many calls or gmatch steps.
class RunMeter final : public StepMeter {
public:
    explicit RunMeter(lua_State* L) : L_(L), run_(context_of(L)) {}
    void add(long steps) override {
        run_.pattern_steps += steps;
        if (run_.pattern_steps > run_.limits->pattern_steps) luaL_error(L_, "The pattern is too complex");
        // The clock is read when the total passes a multiple of 4096, not on every call: adding
        // 100 to 4050 gives 4150, whose low twelve bits are 54, below 100, so it is read; the next
        // 100 leave 154 and it is not.
        if ((run_.pattern_steps & 0xfff) < steps) check_deadline(L_);
    }

private:
    lua_State* L_;
    RunContext& run_;
};

// A pattern error becomes the program's error, raised once the matcher's frames are gone.
template <class Attempt> auto guarded(lua_State* L, Attempt attempt) -> decltype(attempt()) {
    // Declared outside the try block because the exception and its text are gone by the time
    // luaL_error leaves the function; the final return just satisfies the compiler.
    std::string message;
    try {
        return attempt();
    } catch (const PatternError& error) {
        message = error.what();
    }
    luaL_error(L, "%s", message.c_str());
    return {};
}

// The view points into Lua's own string, zero bytes included, so the value must stay in its slot
// while the view is used. A number is turned into a string in that slot; other types raise an
// argument error.
std::string_view string_argument(lua_State* L, int arg) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, arg, &length);
    return {text, length};
}

std::string_view subject_argument(lua_State* L, int arg) {
    const std::string_view subject = string_argument(L, arg);
    if (subject.size() > context_of(L).limits->pattern_subject) luaL_error(L, "The string is too long for a pattern");
    return subject;
}

// A 1-based start that may count from the end, as an offset within 0..size.
std::size_t start_offset(lua_Integer given, std::size_t size) {
    const auto length = static_cast<lua_Integer>(size);
    if (given < 0) given += length + 1;
    if (given < 1) return 0;
    return given - 1 > length ? size : static_cast<std::size_t>(given - 1);
}

bool is_plain(std::string_view pattern) {
    return pattern.substr(0, pattern.find('\0')).find_first_of(magic_characters) == std::string_view::npos;
}

bool is_anchored(const PatternMatcher& matcher) { return matcher.pattern().starts_with('^'); }

// Zero-based offsets with the end excluded: "bc" in "abcd" is {1, 3}. As Lua positions this is 2
// to 3, so callers add one to begin and pass end unchanged.
struct Span {
    std::size_t begin;
    std::size_t end;
};

void push_capture(lua_State* L, const PatternMatcher& matcher, std::string_view subject, int index, Span whole) {
    // A pattern without captures offers the whole match as index 0, which lets %1 in a
    // replacement, or a table lookup, work without parentheses. Any higher missing index is an
    // error.
    if (index >= matcher.capture_count()) {
        if (index != 0) luaL_error(L, "invalid capture index");
        lua_pushlstring(L, subject.data() + whole.begin, whole.end - whole.begin);
        return;
    }
    const PatternMatcher::Capture& capture = matcher.capture(index);
    switch (capture.kind) {
        case PatternMatcher::Capture::Kind::open: luaL_error(L, "unfinished capture"); break;
        case PatternMatcher::Capture::Kind::position:
            lua_pushinteger(L, static_cast<lua_Integer>(capture.start) + 1);
            break;
        case PatternMatcher::Capture::Kind::text:
            lua_pushlstring(L, subject.data() + capture.start, capture.length);
            break;
    }
}

// The captures, or the whole match when the pattern has none and `whole` is given.
int push_captures(lua_State* L, const PatternMatcher& matcher, std::string_view subject, std::optional<Span> whole) {
    // find passes no span, as it has already pushed the positions, and so gets zero values for a
    // pattern without captures. The Span{0, 0} below is therefore never read.
    const int count = matcher.capture_count() == 0 && whole ? 1 : matcher.capture_count();
    luaL_checkstack(L, count, "too many captures");
    for (int i = 0; i < count; ++i) push_capture(L, matcher, subject, i, whole.value_or(Span{0, 0}));
    return count;
}

int plain_find(lua_State* L, std::string_view subject, std::string_view text, std::size_t from) {
    // Empty text is found at `from` itself, which start_offset keeps within the subject:
    // find("abc", "", 10) starts at offset 3 and returns 4 and 3.
    const std::size_t at = subject.find(text, from);
    if (at == std::string_view::npos) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(at + text.size()));
    return 2;
}

int find_or_match(lua_State* L, bool find) {
    const std::string_view subject = subject_argument(L, 1);
    const std::string_view pattern = string_argument(L, 2);
    const std::size_t from = start_offset(luaL_optinteger(L, 3, 1), subject.size());
    // The shortcut is for find alone and spends no pattern steps; match goes through the matcher
    // even for a plain pattern.
    if (find && (lua_toboolean(L, 4) || is_plain(pattern))) return plain_find(L, subject, pattern, from);

    RunMeter meter(L);
    PatternMatcher matcher(subject, pattern, meter);
    const bool anchored = is_anchored(matcher);
    // The offset just past the last character is tried too, so find("abc", "$") returns 4 and 3.
    // An anchored pattern gets one attempt, at `from` rather than at the start of the subject.
    for (std::size_t at = from;; ++at) {
        const auto end = guarded(L, [&] { return matcher.match_at(at, anchored ? 1 : 0); });
        if (end) {
            if (!find) return push_captures(L, matcher, subject, Span{at, *end});
            lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(*end));
            return push_captures(L, matcher, subject, std::nullopt) + 2;
        }
        if (anchored || at >= subject.size()) break;
    }
    lua_pushnil(L);
    return 1;
}

int bounded_find(lua_State* L) { return find_or_match(L, true); }
int bounded_match(lua_State* L) { return find_or_match(L, false); }

// The iterator of gmatch; its upvalues are the subject, the pattern and where to go on.
// A '^' anchors nothing here: it is matched as a plain character.
int next_match(lua_State* L) {
    const std::string_view subject = string_argument(L, lua_upvalueindex(1));
    const std::string_view pattern = string_argument(L, lua_upvalueindex(2));
    RunMeter meter(L);
    PatternMatcher matcher(subject, pattern, meter);
    for (auto at = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); at <= subject.size(); ++at) {
        const auto end = guarded(L, [&] { return matcher.match_at(at); });
        if (!end) continue;
        // Without the extra step an empty match would be returned forever. One at the very end
        // stores size + 1, so the next call skips the loop and returns nothing, which ends a for
        // loop.
        const std::size_t next = *end == at ? *end + 1 : *end;  // an empty match moves on by one
        lua_pushinteger(L, static_cast<lua_Integer>(next));
        lua_replace(L, lua_upvalueindex(3));
        return push_captures(L, matcher, subject, Span{at, *end});
    }
    return 0;
}

int bounded_gmatch(lua_State* L) {
    // Called for its checks: the length is tested once here, which is why next_match reads its
    // upvalues without testing it again. Both checks also turn numbers into strings before they
    // are captured.
    subject_argument(L, 1);
    luaL_checkstring(L, 2);
    // Extra arguments are dropped so that subject, pattern and the starting offset 0 become
    // upvalues 1, 2 and 3 in that order.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, next_match, 3);
    return 1;
}

// gsub's replacement text: %0 is the whole match, %1 to %9 the captures, '%' before any other
// character stands for that character (a '%' at the very end for a zero byte).
void add_replacement_text(lua_State* L, luaL_Buffer& out, const PatternMatcher& matcher, std::string_view subject,
                          Span whole) {
    const std::string_view text = string_argument(L, 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            luaL_addchar(&out, text[i]);
            continue;
        }
        const char next = ++i < text.size() ? text[i] : '\0';
        if (next == '0') {
            luaL_addlstring(&out, subject.data() + whole.begin, whole.end - whole.begin);
        } else if (next >= '1' && next <= '9') {
            // The digit becomes a zero-based index, so %2 asks for capture 1. The pushed value
            // must be on top for luaL_addvalue, which pops it; the buffer may keep its own pieces
            // on the stack below.
            push_capture(L, matcher, subject, next - '1', whole);
            luaL_addvalue(&out);
        } else {
            luaL_addchar(&out, next);
        }
    }
}

void add_replacement(lua_State* L, luaL_Buffer& out, const PatternMatcher& matcher, std::string_view subject,
                     Span whole) {
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING: add_replacement_text(L, out, matcher, subject, whole); return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int arguments = push_captures(L, matcher, subject, whole);
            lua_call(L, arguments, 1);
            break;
        }
        default:  // a table, indexed by the first capture
            push_capture(L, matcher, subject, 0, whole);
            lua_gettable(L, 3);
            break;
    }
    // Each branch arrives here with exactly one value on top, and the swap for the matched text
    // keeps it so for luaL_addvalue. Numbers pass the string test below and are added as text.
    if (!lua_toboolean(L, -1)) {  // false or nil keeps the matched text
        lua_pop(L, 1);
        lua_pushlstring(L, subject.data() + whole.begin, whole.end - whole.begin);
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&out);
}

int bounded_gsub(lua_State* L) {
    const std::string_view subject = subject_argument(L, 1);
    const std::string_view pattern = string_argument(L, 2);
    const int replacement = lua_type(L, 3);
    // The default is the most matches possible, one at each character and one at the end. A limit
    // of zero or less skips the loop and returns the subject unchanged with a count of 0.
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(subject.size()) + 1);
    luaL_argcheck(L,
                  replacement == LUA_TNUMBER || replacement == LUA_TSTRING || replacement == LUA_TFUNCTION ||
                      replacement == LUA_TTABLE,
                  3, "string/function/table expected");
    RunMeter meter(L);
    PatternMatcher matcher(subject, pattern, meter);
    const bool anchored = is_anchored(matcher);

    luaL_Buffer out;
    luaL_buffinit(L, &out);
    std::size_t at = 0;
    lua_Integer made = 0;
    while (made < most) {
        const auto end = guarded(L, [&] { return matcher.match_at(at, anchored ? 1 : 0); });
        if (end) {
            ++made;
            add_replacement(L, out, matcher, subject, Span{at, *end});
        }
        // An empty match copies one character to move on. For gsub("abc", "b*", "-"): an empty
        // match and "a", then "b" replaced, an empty match and "c", then an empty match at the
        // end, giving "-a--c-" and 4.
        if (end && *end > at) {
            at = *end;
        } else if (at < subject.size()) {
            luaL_addchar(&out, subject[at++]);
        } else {
            break;
        }
        if (anchored) break;
    }
    // Copies what was not scanned when the limit or an anchor ended the loop; after a full scan
    // this adds nothing.
    luaL_addlstring(&out, subject.data() + at, subject.size() - at);
    luaL_pushresult(&out);
    lua_pushinteger(L, made);
    return 2;
}

int bounded_rep(lua_State* L) {
    const std::string_view text = string_argument(L, 1);
    const lua_Integer times = luaL_checkinteger(L, 2);
    // This has to come before the size test, which divides by the text's length and casts the
    // count to an unsigned type.
    if (times <= 0 || text.empty()) {
        lua_pushliteral(L, "");
        return 1;
    }
    // Dividing the limit avoids a product that could overflow. With the default 262144 and a text
    // of 3 bytes the quotient is 87381, so 87381 copies pass and 87382 are refused.
    if (static_cast<std::size_t>(times) > context_of(L).limits->rep / text.size())
        return luaL_error(L, "string.rep: the result would be too long");
    luaL_Buffer out;
    luaL_buffinit(L, &out);
    for (lua_Integer i = 0; i < times; ++i) luaL_addlstring(&out, text.data(), text.size());
    luaL_pushresult(&out);
    return 1;
}

}  // namespace

// setup_and_run calls this before it records function names, so errors raised in these functions
// can be reported under names such as string.rep.
void add_bounded_string_functions(lua_State* L) {
    const luaL_Reg functions[] = {{"rep", bounded_rep},
                                  {"find", bounded_find},
                                  {"match", bounded_match},
                                  {"gmatch", bounded_gmatch},
                                  {"gsub", bounded_gsub}};
    for (const auto& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
}

}  // namespace mods::ridivozadudor
