// Reading verb arguments and command-line options, without a server.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/program_options.hpp"

namespace console_test {
namespace {

using Grid = std::vector<std::vector<std::string>>;

// Words splits the line on runs of blanks, here into ann, say, two and words. rest(n) gives the
// raw text from word n on, so the two blanks between "two  words" survive while the blanks and tab
// at the end are dropped. An index one past the last word gives an empty text.
TEST(ArgumentParsing, WordsKeepTheRawRestOfTheLine) {
    const console::Words words("  ann say  two  words \t ");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "ann");
    EXPECT_EQ(words.rest(2), "two  words");
    EXPECT_EQ(words.rest(4), "");
}

TEST(ArgumentParsing, FormFieldsTakeQuotedValues) {
    struct Case {
        const char* text;
        platform::FormFields fields;
    };
    const Case cases[] = {
        {"", {}},
        {"a=1 b=two", {{"a", "1"}, {"b", "two"}}},
        {"text=\"two words\"  empty= quoted=\"\"", {{"text", "two words"}, {"empty", ""}, {"quoted", ""}}},
        {"t=\"say \\\"hi\\\"\\n\\\\\"", {{"t", "say \"hi\"\n\\"}}},
        {"a=1 a=2", {{"a", "2"}}},
        {"x=a=b", {{"x", "a=b"}}},
    };
    for (const Case& c : cases) {
        const auto parsed = console::parse_form_fields(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.fields) << c.text;
    }
    // In order: no "=", an empty key, a quote left open, text right after a closing quote, and the
    // unknown escape \q.
    for (const char* bad : {"a", "=1", "a=\"open", "a=\"x\"y", "a=\"\\q\""})
        EXPECT_FALSE(console::parse_form_fields(bad)) << bad;
}

TEST(ArgumentParsing, GridsAlwaysHaveThreeRowsOfThree) {
    const std::vector<std::string> empty_row(3);
    struct Case {
        const char* text;
        Grid grid;
    };
    // "/" parts rows, "," parts cells and "-" is an empty cell. Short rows and missing rows are
    // padded, so "a" still yields three rows of three.
    const Case cases[] = {
        {"a", {{"a", "", ""}, empty_row, empty_row}},
        {"a,-,b/-/-,c", {{"a", "", "b"}, empty_row, {"", "c", ""}}},
        {"a,a,a/b,b,b/c,c,c", {{"a", "a", "a"}, {"b", "b", "b"}, {"c", "c", "c"}}},
    };
    for (const Case& c : cases) {
        const auto parsed = console::parse_grid(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.grid) << c.text;
    }
    // An empty cell or row has to be written out: the empty text, "a," and "a//b" are refused
    // instead of padded. A fourth row or a fourth cell is refused too.
    for (const char* bad : {"", "a,", "a//b", "a/b/c/d", "a,b,c,d"}) EXPECT_FALSE(console::parse_grid(bad)) << bad;
}

TEST(ArgumentParsing, SlotsKeysAndFaces) {
    // A case without a location must be refused; its list and slot are not looked at. The text
    // before the last two parts is rewritten to a location, so node@1,-2,3 becomes
    // nodemeta:1,-2,3, while the nodemeta: form passes unchanged.
    const struct {
        std::string text;
        std::optional<std::string> location, list;
        int slot;
    } cases[] = {
        {"player:main:3", "current_player", "main", 3},
        {"node@1,-2,3:src:1", "nodemeta:1,-2,3", "src", 1},
        {"detached@creative_ann:main:24", "detached:creative_ann", "main", 24},
        {"nodemeta:1,2,3:dst:2", "nodemeta:1,2,3", "dst", 2},
        {"player:main", std::nullopt, std::nullopt, 0},
        {"player:main:x", std::nullopt, std::nullopt, 0},
        {"::1", std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto ref = console::parse_slot_ref(c.text);
        ASSERT_EQ(bool(ref), c.location.has_value()) << c.text;
        if (!ref) continue;
        EXPECT_EQ(ref->location, *c.location);
        EXPECT_EQ(ref->list, *c.list);
        EXPECT_EQ(ref->slot, c.slot);
    }

    platform::ControlState up_sneak;
    up_sneak.up = up_sneak.sneak = true;
    EXPECT_EQ(*console::parse_control_keys("up,sneak"), up_sneak);
    EXPECT_EQ(*console::parse_control_keys("none"), platform::ControlState{});
    EXPECT_FALSE(console::parse_control_keys("up,fly"));
    EXPECT_FALSE(console::parse_control_keys("up,"));
    EXPECT_EQ(*console::parse_face("-z"), (platform::Vector{0, 0, -1}));
    EXPECT_FALSE(console::parse_face("z"));
}

TEST(ArgumentParsing, NumbersAreWholeOrFinite) {
    EXPECT_EQ(*console::parse_whole("-31000", "X", -31000, 31000), -31000);
    EXPECT_EQ(*console::parse_whole("+7", "X", 0, 10), 7);
    // 31001 is one past the upper bound, and the twenty nines do not fit in 64 bits, so they must
    // be refused and not wrapped into range.
    for (const char* bad : {"", "-", "1.0", "0x10", "1e3", "31001", "99999999999999999999"})
        EXPECT_FALSE(console::parse_whole(bad, "X", -31000, 31000)) << bad;
    EXPECT_DOUBLE_EQ(*console::parse_real("-0.25", "T"), -0.25);
    EXPECT_DOUBLE_EQ(*console::parse_real("1e2", "T"), 100);
    for (const char* bad : {"", "nan", "inf", "1,5", "2s"}) EXPECT_FALSE(console::parse_real(bad, "T")) << bad;
}

TEST(ArgumentParsing, TextsPrintEscapedAndPositionsRounded) {
    // A control character without a short escape is written as three octal digits: \x01 becomes
    // \001.
    EXPECT_EQ(console::c_escaped("a\nb\t\"c\"\\\x01"), "a\\nb\\t\\\"c\\\"\\\\\\001");
    // Coordinates are rounded to three decimals with trailing zeros dropped. -0.0001 rounds to
    // zero and prints without a minus sign.
    EXPECT_EQ(console::position_text({1.23449, -0.0001, 2.0006}), "1.234,0,2.001");
    EXPECT_EQ(console::position_text({-3, 100000, 0.1}), "-3,100000,0.1");
    // Plain reals keep enough digits to be read back as the same double, so the sum shows its
    // binary rounding.
    EXPECT_EQ(console::real_text(0.1 + 0.2), "0.30000000000000004");
}

TEST(ProgramOptions, ReadsTheCommandLine) {
    const auto options = console::parse_program_options(
        {"--world", "w", "--strict", "--set", "a=1", "--script", "s.txt", "--set", "b=x=y", "--script", "t.txt"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->world_dir, "w");
    EXPECT_EQ(options->scripts, (std::vector<std::filesystem::path>{"s.txt", "t.txt"}));
    EXPECT_TRUE(options->strict);
    EXPECT_EQ(options->settings, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "x=y"}}));

    // The first two lack --world, which is required; then come an option without its value, a
    // setting without "=", one with an empty key, an unknown option and a stray word.
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"--strict"},
                                                       {"--world"},
                                                       {"--world", "w", "--set", "novalue"},
                                                       {"--world", "w", "--set", "=1"},
                                                       {"--world", "w", "--fast"},
                                                       {"w"}};
    for (const auto& args : bad) EXPECT_FALSE(console::parse_program_options(args)) << ::testing::PrintToString(args);
}

}  // namespace
}  // namespace console_test
