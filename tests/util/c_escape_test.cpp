/*
 * Checks how c_escaped writes text under different settings and that read_c_escape takes the same
 * text back, byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/c_escape.hpp"

using platform::CEscapes;

TEST(CEscape, EachUserPicksItsEscapes) {
    const std::string text = "a\\b\"c\nd\te\rf\x01g\x7fh\xc3\xa9";
    CEscapes octal;
    octal.control = CEscapes::Control::octal;
    CEscapes bare = octal;
    bare.backslash = false;
    bare.quote = false;
    CEscapes no_cr;
    // With its short form off, a carriage return falls back to the general control form, \x0d
    // here.
    no_cr.carriage_return = false;
    struct Case {
        CEscapes escapes;
        std::string out;
    };
    const Case cases[] = {
        {{}, "a\\\\b\\\"c\\nd\\te\\rf\\x01g\\x7fh\xc3\xa9"},
        {octal, "a\\\\b\\\"c\\nd\\te\\rf\\001g\\177h\xc3\xa9"},
        {bare, "a\\b\"c\\nd\\te\\rf\\001g\\177h\xc3\xa9"},
        {no_cr, "a\\\\b\\\"c\\nd\\te\\x0df\\x01g\\x7fh\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::c_escaped(text, c.escapes), c.out);
}

TEST(CEscape, ReadingUndoesWritingAndRefusesUnknownOrCutEscapes) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    for (const bool cr : {true, false}) {
        CEscapes escapes;
        escapes.carriage_return = cr;
        const std::string written = platform::c_escaped(every_byte, escapes);
        std::string read;
        for (std::size_t pos = 0; pos < written.size();) {
            if (written[pos] != '\\') {
                read += written[pos++];
                continue;
            }
            // read_c_escape starts after the backslash and moves pos past what it read, so this
            // loop has to skip the backslash itself.
            ++pos;
            ASSERT_TRUE(platform::read_c_escape(written, pos, read, cr)) << pos;
        }
        EXPECT_EQ(read, every_byte);
    }
    // What follows a backslash: an unknown letter, a hex escape cut after one digit, a bad digit,
    // nothing, and r, refused because carriage returns are switched off in this call.
    for (const std::string bad : {"q", "x4", "xg0", "", "r"}) {
        std::size_t pos = 0;
        std::string out;
        EXPECT_FALSE(platform::read_c_escape(bad, pos, out, false)) << bad;
    }
}
