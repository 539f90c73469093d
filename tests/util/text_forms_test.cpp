/*
 * Pins the exact text forms of three platform helpers with tables of cases: splitting text at a
 * separator, writing a position, and dumping a value on one line.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/settings.hpp"
#include "platform/value.hpp"

using platform::Value;

TEST(SplitText, GivesNonEmptyPiecesInOrder) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped, so ",,," gives none, and an empty separator leaves the text whole.
    // The separator matches as a unit: "a::b:c::" is cut at "::" and keeps its single colon.
    const Case cases[] = {
        {"a\n\nb", "\n", {"a", "b"}},
        {"\nfirst\nsecond\n", "\n", {"first", "second"}},
        {"group:wood,group:stone", ",", {"group:wood", "group:stone"}},
        {"one", ",", {"one"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a::b:c::", "::", {"a", "b:c"}},
        {"whole", "", {"whole"}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::split_text(c.text, c.separator), c.pieces) << c.text;
}

TEST(PositionText, ThreeNumbersWithoutBlanks) {
    struct Case {
        platform::Position pos;
        std::string text;
    };
    // A negative zero loses its sign here, and 1/3 keeps the 16 digits it needs to read back
    // exactly.
    const Case cases[] = {
        {{1, -2, 3}, "(1,-2,3)"},
        {{0, -0.0, 0}, "(0,0,0)"},
        {{0.5, -1.25, 100000}, "(0.5,-1.25,100000)"},
        {{1.0 / 3.0, 31000, -31000}, "(0.3333333333333333,31000,-31000)"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::position_text(c.pos), c.text);
}

TEST(DebugText, ReadableOneLineDump) {
    Value list;
    // The pushes take keys 1 and 2 and print without them; 7 does not follow on, so it prints as
    // [7]. A string key prints bare when it has the form of a name, but in brackets when it holds
    // a blank.
    list.push("a");
    list.push(2);
    list.set("name", "x");
    list.set("two words", true);
    list.set(7, Value::table());
    struct Case {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(), "nil"},
        {true, "true"},
        {12, "12"},
        {-0.25, "-0.25"},
        {"default:stone", "\"default:stone\""},
        {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
        {Value::table(), "{}"},
        {list, "{\"a\", 2, [7] = {}, name = \"x\", [\"two words\"] = true}"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::debug_text(c.value), c.text);
}
