/*
 * Checks the text form of an item stack in both directions: name, count, wear and quoted metadata,
 * separated by blanks. Parsing tells an empty stack from refused text, the latter giving no value.
 * Printing leaves out trailing fields that hold their defaults, and what it prints must parse back
 * to an equal stack.
 */
#include <gtest/gtest.h>

#include "engine/util/itemstring.hpp"

namespace {

using platform::StackValue;

struct ParseCase {
    const char* text;
    StackValue expected;
};

TEST(ItemString, ReadsNameCountWearAndMetadata) {
    // Missing fields default to count 1, wear 0 and empty metadata. Blank text and a count of 0
    // are well formed and give the empty stack.
    const ParseCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"default:stick", {"default:stick", 1, 0, ""}},
        {"default:torch 99", {"default:torch", 99, 0, ""}},
        {"  default:torch\t 99  ", {"default:torch", 99, 0, ""}},
        {"default:pick_wood 1 30000", {"default:pick_wood", 1, 30000, ""}},
        {"default:book 1 0 \"hello world\"", {"default:book", 1, 0, "hello world"}},
        {"bucket:bucket 1 0 \"\"", {"bucket:bucket", 1, 0, ""}},
        {"default:torch 0", {}},
        {": 21", {":", 21, 0, ""}},
        {":", {":", 1, 0, ""}},
        {"unknown:thing 5", {"unknown:thing", 5, 0, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = engine::parse_itemstring(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ItemString, RefusesMalformedText) {
    // Numbers must be plain digits within range: wear 65536 is one past the largest accepted
    // value. Metadata must be a single closed quoted string with nothing after it, and a \x escape
    // with one hex digit is refused.
    const char* cases[] = {
        "default:torch abc",
        "default:torch -1",
        "default:torch +3",
        "default:torch 70000",
        "default:pick 1 65536",
        "default:torch 5x",
        "default:book 1 0 hello",
        "default:book 1 0 \"open",
        "default:book 1 0 \"a\" trailing",
        "default:book 1 0 \"bad \\q escape\"",
        "default:book 1 0 \"short \\x4\"",
        "default\"quoted 1",
        "default:torch 1 0 \"a\"\"b\"",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::parse_itemstring(text).has_value());
    }
}

TEST(ItemString, PrintsTrailingDefaultsLeftOut) {
    // Fields are read by position, so metadata forces count 1 and wear 0 to be printed before it.
    // A count of 0 prints as empty text even when the stack has a name.
    const std::pair<StackValue, const char*> cases[] = {
        {{}, ""},
        {{"default:stick", 0, 0, ""}, ""},
        {{"default:stick", 1, 0, ""}, "default:stick"},
        {{"default:torch", 99, 0, ""}, "default:torch 99"},
        {{"default:pick_wood", 1, 30000, ""}, "default:pick_wood 1 30000"},
        {{"default:book", 1, 0, "text"}, "default:book 1 0 \"text\""},
        {{":", 21, 0, ""}, ": 21"},
    };
    for (const auto& [stack, text] : cases) {
        EXPECT_EQ(engine::format_itemstring(stack), text);
    }
}

TEST(ItemString, PrintedTextReadsBackExactly) {
    const StackValue cases[] = {
        {"default:pick_wood", 1, 65535, ""},
        {"default:book", 1, 0, "two words  and \"quotes\" and a \\ backslash"},
        {"default:book", 3, 7, "lines\nwith\ttabs\r\nand \x01 control \x7f bytes"},
        {"default:book", 1, 0, std::string("nul\0inside", 10)},
        {"default:book", 1, 0, "\xc3\xa9t\xc3\xa9 \xe2\x9d\x84"},
        {"default:book", 1, 0, " \" "},
        {"bucket:bucket_water", 1, 0, "level=8"},
    };
    for (const auto& stack : cases) {
        const std::string text = engine::format_itemstring(stack);
        SCOPED_TRACE(text);
        // Newlines in metadata must be escaped, so that a printed stack stays on one line.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        auto back = engine::parse_itemstring(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, stack);
    }
}

}  // namespace
