/*
 * Checks the operations on a single stack value, apart from any list: building it from text or a
 * record, renaming, wear, taking from it and merging into it. The fixture registers items with
 * different stack limits and two aliases, since names and limits are looked up in the registered
 * content. Operations that change a stack do so in place and return what was removed or did not
 * fit. A stack that runs out becomes equal to a default StackValue, with its name gone too.
 */
#include <gtest/gtest.h>

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::StackValue;

class StackTest : public ::testing::Test {
protected:
    // Gives three limits to compare: 16 set by hand for coal, 99 by default for the stick and 1
    // for the tool.
    StackTest() {
        platform::ItemDef lump;
        lump.max_stack = 16;
        platform::define_craft_item("default:coal_lump", lump);
        platform::define_craft_item("default:stick", {});
        platform::define_tool("default:pick_wood", {});
        platform::define_alias("stick", "default:stick");
        platform::define_alias("old:pick", "default:pick_wood");
    }
    frostvale_test::TestServer t;
};

TEST_F(StackTest, MakeStackResolvesAliasesAndKeepsUnknownNames) {
    // Names without a definition are kept as written, while malformed text gives the empty stack
    // instead of an error.
    const std::pair<const char*, StackValue> cases[] = {
        {"stick 5", {"default:stick", 5, 0, ""}},
        {"old:pick 1 300", {"default:pick_wood", 1, 300, ""}},
        {"mystery:item 7", {"mystery:item", 7, 0, ""}},
        {": 21", {":", 21, 0, ""}},
        {"stick 5 garbage", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::make_stack(text), expected);
    }
    platform::StackRecord by_name;  // count left at its default
    by_name.name = "stick";
    EXPECT_EQ(platform::make_stack(by_name), (StackValue{"default:stick", 1, 0, ""}));
    EXPECT_EQ(platform::make_stack(platform::StackRecord{"bucket:bucket_water", 1, 0, "full"}).metadata, "full");

    // Renaming resolves the alias but leaves count, wear and metadata alone, even when the new
    // item is no tool.
    StackValue renamed = platform::make_stack("default:pick_wood 1 40 \"mode\"");
    platform::set_stack_name(renamed, "stick");
    EXPECT_EQ(renamed, (StackValue{"default:stick", 1, 40, "mode"}));
}

TEST_F(StackTest, RecordAndTextGiveTheStackBack) {
    // After the C++ escapes, the text still holds backslashes before the inner quotes. Parsing
    // removes those, so the metadata is: a "quoted" note.
    const StackValue stack = platform::make_stack("default:pick_wood 1 1234 \"a \\\"quoted\\\" note\"");
    EXPECT_EQ(platform::make_stack(platform::stack_to_record(stack)), stack);
    EXPECT_EQ(platform::make_stack(platform::stack_to_text(stack)), stack);
    EXPECT_EQ(platform::stack_meta_text(stack), "a \"quoted\" note");
    EXPECT_TRUE(platform::make_stack(platform::stack_to_record(StackValue{})).empty());
}

TEST_F(StackTest, MaxStackByKind) {
    EXPECT_EQ(platform::stack_max(platform::make_stack("default:pick_wood")), 1);
    EXPECT_EQ(platform::stack_max(platform::make_stack("default:coal_lump")), 16);
    EXPECT_EQ(platform::stack_max(platform::make_stack("default:stick")), 99);
    // An item without a definition still has a limit, 99, but its definition pointer is null, so
    // callers must check it before use.
    EXPECT_EQ(platform::stack_max(platform::make_stack("mystery:item")), 99);
    EXPECT_EQ(platform::stack_item_def(platform::make_stack("mystery:item")), nullptr);
    ASSERT_NE(platform::stack_item_def(platform::make_stack("stick")), nullptr);
    EXPECT_EQ(platform::stack_item_def(platform::make_stack("stick"))->name, "default:stick");
}

TEST_F(StackTest, WearPastTheLimitBreaksTheTool) {
    struct Case {
        int start, added;
        bool broken;
        int wear;
    };
    // 65535 is the most wear a tool can carry. 65000 + 535 reaches it and the tool survives; 65000
    // + 536 = 65536 breaks it. Going below zero stops at 0, so 100 - 500 gives an unworn tool.
    const Case cases[] = {
        {0, 1000, false, 1000}, {65000, 535, false, 65535}, {65000, 536, true, 0},
        {65535, 1, true, 0},    {100, -500, false, 0},      {0, 70000, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.added));
        StackValue pick = platform::make_stack("default:pick_wood");
        platform::set_stack_wear(pick, c.start);
        platform::add_stack_wear(pick, c.added);
        // A broken tool is an empty stack, which is why its wear reads 0 and not the limit.
        EXPECT_EQ(platform::stack_is_empty(pick), c.broken);
        EXPECT_EQ(platform::stack_wear(pick), c.wear);
    }
}

TEST_F(StackTest, TakeFromStackRemovesInPlace) {
    StackValue torches = platform::make_stack("default:torch 10");
    // Without a count one item is taken. From 10 torches, 1 and then 4 leave 5, and asking for 50
    // gives just those 5.
    EXPECT_EQ(platform::take_from_stack(torches), (StackValue{"default:torch", 1, 0, ""}));
    EXPECT_EQ(platform::take_from_stack(torches, 4).count, 4);
    EXPECT_EQ(platform::stack_count(torches), 5);
    EXPECT_EQ(platform::take_from_stack(torches, 50).count, 5);
    EXPECT_EQ(torches, StackValue{});
    EXPECT_TRUE(platform::take_from_stack(torches, 3).empty());

    StackValue sticks = platform::make_stack("stick 3");
    // Setting the count to 0 empties the stack like taking the last item does, so no name stays
    // behind on a stack of nothing.
    platform::set_stack_count(sticks, 0);
    EXPECT_EQ(sticks, StackValue{});
    EXPECT_EQ(platform::stack_name(sticks), "");
}

}  // namespace

namespace {

// Unnamed namespace blocks in one source file are the same namespace, so the fixture and the
// StackValue alias from the block above are in scope here.
TEST_F(StackTest, AddToStackMergesUpToTheMaximumAndAnswersTheRest) {
    struct Case {
        StackValue held;
        const char* added;
        StackValue after;
        StackValue leftover;
    };
    // Coal stops at 16: 10 held plus 9 added fills it and answers 3. A different item, or a second
    // tool where the limit is 1, is returned whole, and empty text changes nothing. An empty held
    // stack takes on the added item.
    const Case cases[] = {
        {{}, "default:stick 3", {"default:stick", 3, 0, ""}, {}},
        {{"default:coal_lump", 10, 0, ""},
         "default:coal_lump 9",
         {"default:coal_lump", 16, 0, ""},
         {"default:coal_lump", 3, 0, ""}},
        {{"default:coal_lump", 10, 0, ""},
         "default:stick 2",
         {"default:coal_lump", 10, 0, ""},
         {"default:stick", 2, 0, ""}},
        {{"default:pick_wood", 1, 0, ""},
         "default:pick_wood",
         {"default:pick_wood", 1, 0, ""},
         {"default:pick_wood", 1, 0, ""}},
        {{"default:stick", 4, 0, ""}, "", {"default:stick", 4, 0, ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        // The case table is const and the merge edits its first argument, so each case works on a
        // copy.
        StackValue held = c.held;
        EXPECT_EQ(platform::add_to_stack(held, c.added), c.leftover);
        EXPECT_EQ(held, c.after);
    }
}

}  // namespace
