/*
 * Checks that serialize_value and deserialize_value undo one another and that the reader refuses
 * text it cannot take whole. Values are built with two helpers, written out, read back and
 * compared both as values and as text. The refusing tests feed malformed text, a table nested too
 * deep and cut-off output, and expect an empty result, not a partial value. The sign of zero has
 * its own check, as value equality does not tell 0.0 from -0.0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/settings.hpp"
#include "platform/value.hpp"

using platform::deserialize_value;
using platform::serialize_value;
using platform::Value;

namespace {

Value table_of(std::initializer_list<std::pair<Value, Value>> entries) {
    Value t = Value::table();
    for (const auto& [k, v] : entries) t.set(k, v);
    return t;
}

// Wraps the string "core" in depth tables, each under key 1: nested(0) is the bare string and
// nested(2) is {[1]={[1]="core"}}. 64 levels must read back and 65 must not, which pins the
// reader's limit.
Value nested(int depth) {
    Value v = "core";
    for (int i = 0; i < depth; ++i) v = table_of({{1, v}});
    return v;
}

}  // namespace

TEST(SerializedTable, RoundTripsExactly) {
    // The loop counts in int, since a char could not reach 256 and the loop would not end. Byte 0
    // is included, so the text must not stop at a nul.
    const std::string all_bytes = [] {
        std::string s;
        for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
        return s;
    }();
    const double inf = std::numeric_limits<double>::infinity();
    const Value cases[] = {
        Value(),
        true,
        false,
        0,
        1.0 / 3.0,
        -2.0 / 3.0,
        0.1,
        1e308,
        -1e-308,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        9007199254740993.0,
        inf,
        -inf,
        "",
        "plain",
        std::string("nul\0inside", 10),
        "quotes \" and \\ and ]] and ]=] and\nnew\r\tlines",
        "\xc3\xa9t\xc3\xa9 \xff\x80",
        all_bytes,
        Value::table(),
        table_of({{"a", 1}, {1, "x"}, {"t", Value::table()}}),
        table_of({{true, "yes"}, {false, "no"}, {-0.5, 2}, {1e100, 3}}),
        table_of({{table_of({{"key", "as table"}}), table_of({{1, 2}})}}),
        table_of({{"list", table_of({{1, "a"}, {2, "b"}, {3, table_of({{"deep", nested(5)}})}})}}),
        nested(64),
    };
    for (const Value& value : cases) {
        const std::string text = serialize_value(value);
        const auto back = deserialize_value(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, value) << text;
        // Writing the value again must give the same text, so the order of entries and the form of
        // numbers have to be stable.
        EXPECT_EQ(serialize_value(*back), text);
    }
}

TEST(SerializedTable, KeepsSignOfZeroAndNaN) {
    const auto zero = deserialize_value(serialize_value(-0.0));
    ASSERT_TRUE(zero && zero->is_number());
    EXPECT_TRUE(std::signbit(zero->as_number()));

    const auto nan = deserialize_value(serialize_value(table_of({{"n", std::nan("")}})));
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(nan->get("n").as_number()));
}

TEST(SerializedTable, ReadsBlanksBetweenTokens) {
    // The comma after the last entry is accepted.
    const auto value = deserialize_value(" {\n\t[\"a\"] = 1 ,\r\n [2]={ } , } \n");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, table_of({{"a", 1}, {2, Value::table()}}));
    // An entry holding nil is dropped.
    EXPECT_EQ(deserialize_value("{[1]=nil,[2]=2}"), table_of({{2, 2}}));
}

TEST(SerializedTable, UnreadableTextGivesNothing) {
    // The writer does not refuse 65 levels; this text is well formed and fails by its depth alone.
    const std::string too_deep = serialize_value(nested(65));
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "}",
        "{[1]=1",
        "{[1]=}",
        "{[nil]=1}",
        "{[1]=1,[1]=2}",
        "{[1]=1[2]=2}",
        "{1,2}",
        "{a=1}",
        "os.exit()",
        "return 1",
        "return {}",
        "function() end",
        "{}garbage",
        "{} {}",
        "1 2",
        "\"unterminated",
        "\"bad escape \\q\"",
        "\"short hex \\x4\"",
        "\"raw\nbreak\"",
        "0x10",
        "1e999",
        "- 1",
        "--1",
        "1.2.3",
        ".5",
        "infinity",
        "NaN",
        "truex",
        too_deep,
        std::string("{[1]=\"a\"}\0", 10),
    };
    for (const std::string& text : cases) EXPECT_FALSE(deserialize_value(text).has_value()) << text;
}

TEST(SerializedTable, EveryCutOfATableIsUnreadable) {
    const Value value = table_of({{"name", "a \"b\"\n"}, {1, table_of({{true, -1.5e-7}, {"x", nested(3)}})}});
    const std::string text = serialize_value(value);
    // Stops one short of the full text, which would read back. Length 0 covers empty input, where
    // data() of the vector may be null.
    for (std::size_t length = 0; length < text.size(); ++length) {
        // An exact-size copy, so that reading past the cut is caught under the address sanitizer.
        const std::vector<char> cut(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(deserialize_value(std::string_view(cut.data(), cut.size())).has_value()) << length;
    }
}
