/*
 * Exercises the calls that work on a whole inventory list: adding, taking, counting, resizing,
 * single slot access and bulk replacement. The fixture starts a server, registers a few items and
 * opens a detached inventory with a four-slot list; the tests then change that list through its
 * handle and compare the slots as ItemString text. Slot numbers start at 1 in these calls. Bad
 * input, such as a missing list, a slot out of range or malformed text, is expected to leave the
 * lists as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/inventory/detached_inventories.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::StackValue;

// Slots written as ItemStrings, for short expectations.
std::vector<std::string> slots_text(const platform::Inventory& inv, const std::string& list) {
    std::vector<std::string> out;
    for (const auto& stack : platform::get_list_stacks(inv, list)) out.push_back(platform::stack_to_text(stack));
    return out;
}

class InventoryListTest : public ::testing::Test {
protected:
    // The limit of 10 for coal is small so that a few slots overflow in the cases below, and the
    // alias lets the tests check that names are resolved before they are compared.
    InventoryListTest() {
        platform::ItemDef lump;
        lump.max_stack = 10;
        platform::define_craft_item("default:coal_lump", lump);
        platform::define_tool("default:pick_wood", {});
        platform::define_alias("coal", "default:coal_lump");
        inv = platform::open_detached_inventory("test", {});
        platform::set_list_size(inv, "main", 4);
    }
    // Writes just the slots it is given and leaves later ones alone, so a test that needs a known
    // list passes all four. The + 1 turns the vector index into a slot number.
    void fill(const std::vector<std::string>& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            platform::set_slot(inv, "main", static_cast<int>(i) + 1, slots[i]);
    }
    // The free platform functions take no server argument; they work on the server held here,
    // which is why t.server() sees the inventory opened through them.
    frostvale_test::TestServer t;
    platform::Inventory inv;
};

TEST_F(InventoryListTest, AddFillsSameItemFirstThenEmptySlots) {
    struct Case {
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
        std::string left;
    };
    // In the first case coal stacks to 10: slot 2 takes 6 of the 8, slot 4 takes 1, and the last
    // one goes to slot 1, the first empty slot. In the second, two empty slots take 10 each and 5
    // of the 25 are left. Items without a definition stack to 99, so 150 becomes 99 and 51.
    const Case cases[] = {
        {{"", "default:coal_lump 4", "", "default:coal_lump 9"},
         "coal 8",
         {"default:coal_lump", "default:coal_lump 10", "", "default:coal_lump 10"},
         ""},
        {{"default:dirt", "", "default:coal_lump 10", ""},
         "default:coal_lump 25",
         {"default:dirt", "default:coal_lump 10", "default:coal_lump 10", "default:coal_lump 10"},
         "default:coal_lump 5"},
        // Wear and metadata make different kinds; tools never share a slot.
        {{"default:pick_wood 1 5", "", "", "default:book 1 0 \"a\""},
         "default:pick_wood",
         {"default:pick_wood 1 5", "default:pick_wood", "", "default:book 1 0 \"a\""},
         ""},
        {{"default:book 1 0 \"a\"", "", "", ""},
         "default:book 2 0 \"b\"",
         {"default:book 1 0 \"a\"", "default:book 2 0 \"b\"", "", ""},
         ""},
        {{"a:x", "a:x", "a:x", "a:x"}, "mystery:item 150", {"a:x", "a:x", "a:x", "a:x"}, "mystery:item 150"},
        {{"", "", "", ""}, "mystery:item 150", {"mystery:item 99", "mystery:item 51", "", ""}, ""},
        {{": 21", "", "", ""}, ": 3", {": 24", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        fill(c.before);
        // Must be asked before the add, which changes the list. The answer has to agree with the
        // add: there is room exactly when nothing is left over.
        const bool room = platform::has_room_for(inv, "main", c.added);
        const StackValue left = platform::add_to_list(inv, "main", c.added);
        EXPECT_EQ(slots_text(inv, "main"), c.after);
        EXPECT_EQ(platform::stack_to_text(left), c.left);
        EXPECT_EQ(room, c.left.empty());
    }
}

TEST_F(InventoryListTest, TakeAndContainsCountOverAllSlots) {
    fill({"default:coal_lump 3", "default:dirt 5", "default:coal_lump 4", "default:coal_lump 2"});
    // The coal in slots 1, 3 and 4 adds up to 3 + 4 + 2 = 9, so 9 is contained and 10 is not.
    EXPECT_TRUE(platform::list_contains(inv, "main", "coal 9"));
    EXPECT_FALSE(platform::list_contains(inv, "main", "coal 10"));
    EXPECT_FALSE(platform::list_contains(inv, "main", "default:stone"));
    EXPECT_FALSE(platform::list_contains(inv, "nolist", "coal"));

    // Taken from the last slot towards the first.
    EXPECT_EQ(platform::stack_to_text(platform::take_from_list(inv, "main", "coal 5")), "default:coal_lump 5");
    EXPECT_EQ(slots_text(inv, "main"),
              (std::vector<std::string>{"default:coal_lump 3", "default:dirt 5", "default:coal_lump", ""}));
    // Asking for more than the list holds gives what there is, here 1 + 3 = 4.
    EXPECT_EQ(platform::stack_to_text(platform::take_from_list(inv, "main", "default:coal_lump 50")),
              "default:coal_lump 4");
    EXPECT_EQ(slots_text(inv, "main"), (std::vector<std::string>{"", "default:dirt 5", "", ""}));
    EXPECT_TRUE(platform::take_from_list(inv, "main", "default:coal_lump").empty());
    EXPECT_FALSE(platform::list_is_empty(inv, "main"));
    platform::take_from_list(inv, "main", "default:dirt 5");
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));
}

TEST_F(InventoryListTest, ResizeKeepsRemainingSlots) {
    fill({"a:one", "a:two", "a:three", "a:four"});
    // Shrinking drops the stacks past the new end. Growing again adds an empty slot; a:three does
    // not come back.
    platform::set_list_size(inv, "main", 2);
    EXPECT_EQ(slots_text(inv, "main"), (std::vector<std::string>{"a:one", "a:two"}));
    platform::set_list_size(inv, "main", 3);
    EXPECT_EQ(slots_text(inv, "main"), (std::vector<std::string>{"a:one", "a:two", ""}));
    // A negative size is ignored and the list keeps its 3 slots, while 0 is a valid size that
    // leaves none. A list that was never created reads the same way, as size 0 and empty.
    platform::set_list_size(inv, "main", -1);
    EXPECT_EQ(platform::list_size(inv, "main"), 3);
    platform::set_list_size(inv, "main", 0);
    EXPECT_EQ(platform::list_size(inv, "main"), 0);
    EXPECT_TRUE(platform::get_list_stacks(inv, "main").empty());
    EXPECT_EQ(platform::list_size(inv, "never"), 0);
    EXPECT_TRUE(platform::list_is_empty(inv, "never"));
}

TEST_F(InventoryListTest, SlotsOutOfRangeAndBadTextChangeNothing) {
    fill({"a:one", "", "", ""});
    // Valid slots are 1 to 4. Writes to 0 and 5 are dropped, not moved to the nearest slot, and a
    // write to an unknown list does not create it.
    platform::set_slot(inv, "main", 0, "a:x");
    platform::set_slot(inv, "main", 5, "a:x");
    platform::set_slot(inv, "nolist", 1, "a:x");
    // Malformed text leaves the slot as it was, unlike the empty text further down, which clears
    // it.
    platform::set_slot(inv, "main", 1, "a:one 5 junk");
    EXPECT_EQ(slots_text(inv, "main"), (std::vector<std::string>{"a:one", "", "", ""}));
    EXPECT_TRUE(platform::get_slot(inv, "main", 0).empty());
    EXPECT_TRUE(platform::get_slot(inv, "main", 5).empty());
    // Malformed text yields no stack, so there is nothing to hand back. An empty leftover
    // therefore does not prove that something was added; has_room_for answers false for the same
    // text.
    EXPECT_TRUE(platform::add_to_list(inv, "main", "a:one 5 junk").empty());
    EXPECT_FALSE(platform::has_room_for(inv, "main", "a:one 5 junk"));
    // With no list to put it in, the whole stack comes back to the caller.
    EXPECT_EQ(platform::stack_to_text(platform::add_to_list(inv, "nolist", "a:x 3")), "a:x 3");

    platform::set_slot(inv, "main", 1, "");
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));
    platform::set_slot(inv, "main", 2, platform::make_stack("coal 2"));
    EXPECT_EQ(platform::get_slot(inv, "main", 2), (StackValue{"default:coal_lump", 2, 0, ""}));
}

TEST_F(InventoryListTest, SetListStacksReplacesSlots) {
    fill({"a:one", "a:two", "a:three", "a:four"});
    // Slots past the given stacks are cleared, so a:three and a:four go too.
    platform::set_list_stacks(inv, "main", {platform::make_stack("a:x 2"), {}});
    EXPECT_EQ(slots_text(inv, "main"), (std::vector<std::string>{"a:x 2", "", "", ""}));
    // A list that does not exist yet is created with one slot per stack, and the alias coal is
    // resolved as the stack is stored.
    platform::set_list_stacks(inv, "new", {{}, StackValue{"coal", 3, 0, ""}});
    EXPECT_EQ(slots_text(inv, "new"), (std::vector<std::string>{"", "default:coal_lump 3"}));

    // A list never grows through it: more stacks than slots change nothing.
    platform::set_list_stacks(inv, "new", {{}, {}, platform::make_stack("a:x")});
    EXPECT_EQ(slots_text(inv, "new"), (std::vector<std::string>{"", "default:coal_lump 3"}));
    // Three stacks for two slots are accepted here because the one past the end is empty and
    // nothing would be lost.
    platform::set_list_stacks(inv, "new", {platform::make_stack("a:y"), {}, {}});
    EXPECT_EQ(slots_text(inv, "new"), (std::vector<std::string>{"a:y", ""}));
}

TEST_F(InventoryListTest, DetachedInventoriesKeepListsAndCallbacksByName) {
    platform::set_slot(inv, "main", 1, "a:kept");
    int calls = 0;
    platform::DetachedInventoryDef def;
    // The lambda holds a reference to the local counter, so the stored callback may be called only
    // while this test body runs. The comma expression counts the call and then answers -1.
    def.allow_inventory_take = [&calls](const platform::Inventory&, const std::string&, int, const StackValue&,
                                        platform::ObjectHandle) { return ++calls, -1; };
    // Opening the same name again gives an equal handle and keeps the lists, but replaces the
    // callbacks: the fixture opened it with none.
    const platform::Inventory again = platform::open_detached_inventory("test", def);
    EXPECT_EQ(again, inv);
    EXPECT_EQ(platform::stack_to_text(platform::get_slot(again, "main", 1)), "a:kept");

    const platform::DetachedInventoryDef* stored = t.server().detached().def("test");
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->allow_inventory_take);
    EXPECT_EQ(stored->allow_inventory_take(inv, "main", 1, {}, {}), -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.server().detached().def("other"), nullptr);

    // A handle can be built by hand for an inventory that was never opened. Sizing a list through
    // it creates nothing, and an added stack is returned whole.
    const platform::Inventory missing{platform::Inventory::Owner::detached, "other", {}};
    platform::set_list_size(missing, "main", 3);
    EXPECT_EQ(platform::list_size(missing, "main"), 0);
    EXPECT_EQ(platform::stack_to_text(platform::add_to_list(missing, "main", "a:x")), "a:x");
}

}  // namespace
