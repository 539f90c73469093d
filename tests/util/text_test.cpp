/*
 * Covers the low-level text helpers: trimming, reading and writing numbers, and cutting text into
 * key and value lines. Numbers are read in a strict form, which gives nothing unless the result is
 * a finite decimal, and a lenient one that also lets infinity and NaN through. The exact number
 * text must read back to the same double, while the rounded one gives up digits. The line reader
 * takes its rules from a format object, so one text is read under two formats to show the
 * difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.hpp"

TEST(Trimmed, RemovesOnlyTheGivenBlanksAtBothEnds) {
    EXPECT_EQ(platform::trimmed(" \t\r\na b\n\r\t "), "a b");
    // The carriage return is not in this set, so trimming stops at it on both sides and the inner
    // blanks stay.
    EXPECT_EQ(platform::trimmed(" \r a \r ", platform::spaces_and_tabs), "\r a \r");
    EXPECT_EQ(platform::trimmed("\v\f a \v", platform::c_locale_spaces), "a");
    EXPECT_EQ(platform::trimmed(" \t ", platform::spaces_and_tabs), "");
    EXPECT_EQ(platform::trimmed(""), "");
}

TEST(ParseNumber, FiniteDecimalsOnlyAndTheLenientFormAlsoNonFinite) {
    struct Case {
        std::string_view text;
        std::optional<double> strict, lenient;
    };
    const double inf = HUGE_VAL;
    // The lenient form accepts one plus in front, so "+-5" is -5 while "++5" is refused. Out of
    // range numbers go to their limit there, 1e999 to infinity and 1e-999 to zero, where the
    // strict form gives nothing.
    const Case cases[] = {
        {" 12.5\r\n", 12.5, 12.5},
        {"+3", 3, 3},
        {"-0.25", -0.25, -0.25},
        {"1e3", 1000, 1000},
        {"+-5", std::nullopt, -5},
        {"++5", std::nullopt, std::nullopt},
        {"inf", std::nullopt, inf},
        {"-infinity", std::nullopt, -inf},
        {"1e999", std::nullopt, inf},
        {"1e-999", std::nullopt, 0},
        {"0x10", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(platform::parse_number(c.text), c.strict);
        EXPECT_EQ(platform::parse_number_or_non_finite(c.text), c.lenient);
    }
    // NaN is unequal to itself, so it could not be a row in the table, which compares with
    // EXPECT_EQ.
    const auto nan = platform::parse_number_or_non_finite("nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_FALSE(platform::parse_number("nan"));
}

TEST(NumberText, ExactReadsBackAndRoundedKeepsFourteenDigits) {
    for (const double v : {0.1, 1.0 / 3, -2.5e-300, 1e20, 123456789.0}) {
        const std::string text = platform::exact_number_text(v);
        EXPECT_EQ(platform::parse_number(text), v) << text;
    }
    EXPECT_EQ(platform::exact_number_text(-0.0), "-0");
    EXPECT_EQ(platform::exact_number_text(1e20), "1e+20");
    // Fourteen significant digits are kept: 1e15 would need sixteen, so it turns to exponent form,
    // while 42 is not padded.
    EXPECT_EQ(platform::rounded_number_text(1.0 / 3), "0.33333333333333");
    EXPECT_EQ(platform::rounded_number_text(1e15), "1e+15");
    EXPECT_EQ(platform::rounded_number_text(42), "42");
}

TEST(KeyValueLines, EachFormatTrimsSplitsAndSkipsByItsOwnRules) {
    // Holds views, not copies, so the text they point into has to outlive the comparison.
    struct Entry {
        std::string_view line;
        int number;
        std::string_view key;
        std::optional<std::string_view> value;
        bool operator==(const Entry&) const = default;
    };
    const auto read = [](std::string_view text, const platform::KeyValueFormat& format) {
        std::vector<Entry> entries;
        for (const auto& e : platform::key_value_lines(text, format))
            entries.push_back({e.line, e.number, e.key, e.value});
        return entries;
    };
    const std::string_view text =
        "\xEF\xBB\xBF"
        "a = 1\r\n"
        "\n"
        "  # note\n"
        " b\t=\t2 = 3 \n"
        "no separator\n"
        "=\n"
        "a = last";
    const platform::KeyValueFormat trimming{"=", platform::blanks_and_line_ends, '#', true};
    EXPECT_EQ(read(text, trimming), (std::vector<Entry>{{"a = 1\r", 1, "a", "1"},
                                                        {" b\t=\t2 = 3 ", 4, "b", "2 = 3"},
                                                        {"no separator", 5, "no separator", std::nullopt},
                                                        {"=", 6, "", ""},
                                                        {"a = last", 7, "a", "last"}}));
    // Untrimmed, with a three-byte separator and the byte order mark kept: the blank-led comment
    // is a line, the mark is part of the first key.
    const platform::KeyValueFormat exact{" = ", "", '#', false};
    EXPECT_EQ(read(text, exact), (std::vector<Entry>{{"\xEF\xBB\xBF"
                                                      "a = 1\r",
                                                      1,
                                                      "\xEF\xBB\xBF"
                                                      "a",
                                                      "1\r"},
                                                     {"  # note", 3, "  # note", std::nullopt},
                                                     {" b\t=\t2 = 3 ", 4, " b\t=\t2", "3 "},
                                                     {"no separator", 5, "no separator", std::nullopt},
                                                     {"=", 6, "=", std::nullopt},
                                                     {"a = last", 7, "a", "last"}}));
    EXPECT_TRUE(platform::key_value_lines("", trimming).empty());
    EXPECT_TRUE(platform::key_value_lines("\n \n#x\n", trimming).empty());
}
