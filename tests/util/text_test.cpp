#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.hpp"

TEST(Trimmed, RemovesOnlyTheGivenBlanksAtBothEnds) {
    EXPECT_EQ(platform::trimmed(" \t\r\na b\n\r\t "), "a b");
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
    EXPECT_EQ(platform::rounded_number_text(1.0 / 3), "0.33333333333333");
    EXPECT_EQ(platform::rounded_number_text(1e15), "1e+15");
    EXPECT_EQ(platform::rounded_number_text(42), "42");
}
