// The programs' bounded pattern functions against the real string library of Lua 5.1, on a
// table of cases and on generated (subject, pattern) pairs: every result, errors included,
// must be the same wherever the real one finishes and ours stays within its budget.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox_context.hpp"

namespace {

namespace rz = mods::ridivozadudor;

// Follows Lua's allocator contract: size 0 frees and answers null, anything else goes to realloc,
// which also serves a null block. It sets no limit of its own.
void* plain_alloc(void*, void* block, std::size_t, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

// Lua that runs one call of either library and describes what came back, error included.
constexpr const char* describe_calls = R"lua(
local function describe(ok, ...)
  local parts = {tostring(ok)}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(parts, '|')
end
local function all_matches(lib, s, p)
  local found = {}
  local it = lib.gmatch(s, p)
  for i = 1, 200 do
    local r = {it()}
    if r[1] == nil then break end
    for j = 1, #r do r[j] = type(r[j]) .. ':' .. tostring(r[j]) end
    found[#found + 1] = table.concat(r, ',')
  end
  return table.concat(found, ';')
end
local replacements = {
  text = '<%0|%1>',
  table = {a = 'A', ab = false, [1] = 'one'},
  call = function(a, b) if a == 'b' then return nil end return (b or a) .. '!' end,
}
function call_with(lib, name, s, p, ...)
  if name == 'gmatch' then return describe(pcall(all_matches, lib, s, p)) end
  local replacement = replacements[name:match('^gsub_(.*)')]
  if replacement then return describe(pcall(lib.gsub, s, p, replacement, ...)) end
  return describe(pcall(lib[name], s, p, ...))
end
)lua";

// Holds one Lua state with the standard string table and, in the global ours, the bounded
// functions. Both are called through the same Lua function call_with, which catches errors and
// turns results, their types and error messages into one string, so a plain string comparison is
// enough.
class BothLibraries : public ::testing::Test {
protected:
    BothLibraries() {
        // The run context goes to the state as the allocator's data, so it is filled in first.
        // With the largest possible cap and an hour to the deadline, neither memory nor time
        // should end a call; what remains is the pattern budget.
        run_.limits = &limits_;
        run_.cap = static_cast<std::size_t>(-1);
        run_.deadline = mods::zintra::RunClock::now() + std::chrono::hours(1);
        L_ = lua_newstate(plain_alloc, &run_);
        luaL_openlibs(L_);
        lua_newtable(L_);
        rz::add_bounded_string_functions(L_);
        lua_setglobal(L_, "ours");
        if (luaL_dostring(L_, describe_calls) != 0) ADD_FAILURE() << lua_tostring(L_, -1);
    }
    // Closing here is early enough: run_ and limits_ are destroyed after the destructor's body, so
    // they outlive the state that was given them.
    ~BothLibraries() override { lua_close(L_); }

    // The description of lib.name(arguments...), with string and number arguments pushed as given.
    std::string call(const char* lib, const char* name, const std::string& s, const std::string& p,
                     const std::vector<std::string>& more = {}) {
        // Starts the budget afresh; otherwise the steps of thousands of calls would add up and
        // later ones would stop early.
        run_.pattern_steps = 0;
        lua_getglobal(L_, "call_with");
        lua_getglobal(L_, lib);
        lua_pushstring(L_, name);
        // Pushed with their lengths, as subjects and patterns can contain zero bytes.
        lua_pushlstring(L_, s.data(), s.size());
        lua_pushlstring(L_, p.data(), p.size());
        for (const auto& m : more) {
            if (m == "true") lua_pushboolean(L_, 1);
            else lua_pushnumber(L_, std::stod(m));
        }
        // The fixed arguments are the library, the name, the subject and the pattern, hence the 4.
        // Library errors are caught inside call_with, so a failure here lies in the helper itself.
        if (lua_pcall(L_, static_cast<int>(more.size()) + 4, 1, 0) != 0)
            return std::string("harness: ") + lua_tostring(L_, -1);
        std::size_t n = 0;
        const char* text = lua_tolstring(L_, -1, &n);
        // Copied with its length before the pop, as Lua may free the string once it has left the
        // stack.
        std::string out(text, n);
        lua_pop(L_, 1);
        return out;
    }

    // Ours answers as the real one does, unless ours stopped at its budget.
    void expect_same(const char* name, const std::string& s, const std::string& p,
                     const std::vector<std::string>& more = {}) {
        const std::string ours = call("ours", name, s, p, more);
        // Returning here also spares the real function, which has no budget and could run very
        // long on the same pair.
        if (ours.find("The pattern is too complex") != std::string::npos) return;
        EXPECT_EQ(ours, call("string", name, s, p, more)) << name << " subject \"" << s << "\" pattern \"" << p << "\"";
    }

    rz::Limits limits_;
    rz::RunContext run_;
    lua_State* L_ = nullptr;
};

TEST_F(BothLibraries, AgreeOnTheCasesOfEachKindOfItem) {
    struct Case {
        std::string subject, pattern;
    };
    // Unfinished patterns such as "[a" or "%b" are here for their error messages, which must match
    // too. Strings with a zero byte are built with an explicit length, as the literal would
    // otherwise end there.
    const Case cases[] = {
        {"hello world", "o w"},
        {"hello world", "l+"},
        {"hello world", "l*o"},
        {"hello world", "l-o"},
        {"hello", "h?e"},
        {"hello", "x?h"},
        {"  key = value ", "(%w+)%s*=%s*(%w+)"},
        {"abc", "^b"},
        {"abc", "b$"},
        {"abc", "c$"},
        {"a$b", "$b"},
        {"a^b", "a^"},
        {"f(a(b)c)d", "%b()"},
        {"((", "%b()"},
        {"THE (quick) fox", "%f[%a]%a+"},
        {"THE (quick) fox", "%f[%A]"},
        {"abab", "(ab)%1"},
        {"abcabc", "(a(b)c)%2"},
        {"hello", "()ll()"},
        {"x", "()"},
        {"a.b", "%."},
        {"a]b", "[]]"},
        {"a]b", "[^]]+"},
        {"a-b", "[a-]"},
        {"a-b", "[-b]+"},
        {"abz", "[a-c]+"},
        {"a1_", "[%a_]+"},
        {std::string("a\0b", 3), "%z"},
        {std::string("a\0b", 3), "[%z]"},
        {"abc", std::string("b\0c", 3)},
        {"a%b", "%%"},
        {"abc", "%q"},
        {"ABC", "%U"},
        {"abc", "%"},
        {"abc", "[a"},
        {"abc", "[a%"},
        {"abc", "(a"},
        {"abc", "a)"},
        {"abc", "%b"},
        {"abc", "%ba"},
        {"abc", "%f"},
        {"abc", "%fa"},
        {"abc", "%1"},
        {"abc", "(a)%2"},
        {"abc", "%0"},
        {"abc", "(()a)%1"},
        {"", ""},
        {"", "a*"},
        {"abc", ""},
        {"aaa", "a-$"},
        {"xyz", "x(y?)(z?)"},
        {"a+b", "a+b"},
        {"a.b", "a.b"},
    };
    for (const Case& c : cases) {
        // The gsub names choose the replacement. The table one has false for ab, which keeps the
        // match, and an entry for the number 1, reached by a position capture: "()" on "x" puts
        // "one" in front.
        for (const char* name : {"find", "match", "gmatch", "gsub_text", "gsub_table", "gsub_call"})
            expect_same(name, c.subject, c.pattern);
    }
}

TEST_F(BothLibraries, AgreeOnStartsPlainSearchesAndReplacementCounts) {
    for (const char* init : {"-100", "-3", "-1", "0", "1", "2", "4", "5", "100"}) {
        expect_same("find", "hello", "l", {init});
        expect_same("find", "hello", "", {init});
        expect_same("match", "hello", "(l+)", {init});
        expect_same("find", "a.b.c", ".", {init, "true"});
    }
    for (const char* most : {"0", "1", "2", "-1", "2.5"}) expect_same("gsub_text", "abcabc", "b", {most});
    const char* replacements[] = {"%1", "%2", "%%", "%x", "%", "[%0]"};
    for (const char* text : replacements) {
        lua_pushstring(L_, text);
        lua_setglobal(L_, "chosen");
        luaL_dostring(L_,
                      "return tostring(select(2, pcall(ours.gsub, 'abc', '(b)', chosen))) .. '/' .. "
                      "tostring(select(2, pcall(string.gsub, 'abc', '(b)', chosen)))");
        std::size_t n = 0;
        const char* both = lua_tolstring(L_, -1, &n);
        const std::string answer(both, n);
        lua_pop(L_, 1);
        // The first slash divides the two answers, so the first answer must not contain one.
        const auto slash = answer.find('/');
        EXPECT_EQ(answer.substr(0, slash), answer.substr(slash + 1)) << text;
    }
}

TEST_F(BothLibraries, AgreeOnGeneratedSubjectsAndPatterns) {
    const std::vector<std::string> tokens = {
        "a",
        "b",
        ".",
        "%a",
        "%d",
        "%s",
        "%w",
        "%A",
        "%%",
        "%.",
        "[ab]",
        "[^a]",
        "[a-c]",
        "[%a_]",
        "[]a]",
        "(",
        ")",
        "()",
        "*",
        "+",
        "-",
        "?",
        "^",
        "$",
        "%b()",
        "%f[%w]",
        "%f[%s]",
        "%1",
        "%2",
        "[",
        "]",
        "%",
        "%z",
        " ",
        "1",
        "x",
        std::string(1, '\0'),
        "[%]]",
        "%bab",
        "[^%s]",
        "(a)",
        "(.-)",
        "%f[]",
    };
    // The length 15 is that of the literal; with the zero byte the alphabet has 16 characters, in
    // which a, b and the space count twice and so come up more often.
    const std::string alphabet = std::string("aab b1 ()[]x%.-", 15) + std::string(1, '\0');
    // A fixed seed and plain remainders give the same pairs in each run, so a failure can be
    // repeated.
    std::mt19937 random(20261227);
    for (int pair = 0; pair < 3000; ++pair) {
        std::string subject, pattern;
        const int subject_length = static_cast<int>(random() % 12);
        for (int i = 0; i < subject_length; ++i) subject += alphabet[random() % alphabet.size()];
        const int items = static_cast<int>(random() % 7);
        // Tokens are joined blindly, so a pattern can be malformed; both libraries must then
        // report the same error.
        for (int i = 0; i < items; ++i) pattern += tokens[random() % tokens.size()];
        for (const char* name : {"find", "match", "gmatch", "gsub_text", "gsub_call"})
            expect_same(name, subject, pattern);
        if (HasFailure()) break;  // one generated pair is enough to look at
    }
}

}  // namespace
