/*
 * Asks the craft system for cooking and fuel answers on the fixture's server and compares the item
 * made, the time and what stays in the slots. A match uses up one item of the stack; without a
 * match the answer is an empty item, time 0 and the input as it was. Replacements show up in the
 * remainder, so the tests compare the whole list.
 */
#include <gtest/gtest.h>

#include "tests/craft/craft_fixture.hpp"

namespace {

using frostvale_test::ask;
using frostvale_test::ask_grid;
using frostvale_test::CraftSystemTest;

TEST_F(CraftSystemTest, CookingAndFuelAnswers) {
    platform::define_craft_recipe(frostvale_test::fuel("default:junglewood", 9));
    struct Case {
        platform::CraftMethod method;
        const char* input;
        const char* item;
        double time;
        const char* left;
    };
    // The fixture's sand recipe gives no cook time and is answered with 3. Fuel answers have an
    // empty item, so the time is what tells a match from a miss.
    const Case cases[] = {
        {"cooking", "default:sand 4", "default:glass", 3, "default:sand 3"},
        {"cooking", "default:iron_lump", "default:steel_ingot", 10, ""},
        {"fuel", "default:coal_lump 2", "", 40, "default:coal_lump"},
        {"fuel", "default:wood 3", "", 7, "default:wood 2"},
        {"fuel", "default:junglewood", "", 9, ""},  // its own rule before the group's
        {"fuel", "bucket:bucket_lava", "", 60, "bucket:bucket_empty"},
        {"cooking", "default:coal_lump", "", 0, "default:coal_lump"},
        {"fuel", "default:sand", "", 0, "default:sand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method.text()) + " " + c.input);
        const auto crafted = ask(c.method, 1, {c.input});
        EXPECT_EQ(crafted.item, c.item);
        EXPECT_DOUBLE_EQ(crafted.time, c.time);
        // An empty left means one empty slot, not an empty list.
        EXPECT_EQ(crafted.remainder, std::vector<std::string>{c.left});
    }
}

TEST_F(CraftSystemTest, TheStackToCookMayLieInAnySlot) {
    const auto crafted = ask("cooking", 1, {"", "default:sand 2", ""});
    EXPECT_EQ(crafted.item, "default:glass");
    EXPECT_EQ(crafted.remainder, (std::vector<std::string>{"", "default:sand", ""}));
}

TEST_F(CraftSystemTest, ReplacementTakesTheSlotOrFollowsTheInputWhenItemsRemain) {
    auto arrows = frostvale_test::shaped("default:torch 4", {{"default:stick", "bucket:bucket_water"}});
    arrows.replacements = {{"bucket:bucket_water", "bucket:bucket_empty"}};
    platform::define_craft_recipe(arrows);
    auto wet = frostvale_test::fuel("bucket:bucket_water", 1, {{"bucket:bucket_water", "bucket:bucket_empty 2"}});
    platform::define_craft_recipe(wet);

    auto crafted = ask_grid({"default:stick", "bucket:bucket_water", "", "", "", "", "", "", ""});
    EXPECT_EQ(crafted.item, "default:torch 4");
    EXPECT_EQ(crafted.remainder, (std::vector<std::string>{"", "bucket:bucket_empty", "", "", "", "", "", "", ""}));

    // Two of the three buckets stay in the slot, so the empty bucket has no place there and is
    // added after the nine slots as a tenth entry.
    crafted = ask_grid({"default:stick 2", "bucket:bucket_water 3", "", "", "", "", "", "", ""});
    EXPECT_EQ(crafted.remainder, (std::vector<std::string>{"default:stick", "bucket:bucket_water 2", "", "", "", "", "",
                                                           "", "", "bucket:bucket_empty"}));

    // The replacement's own count is kept: one fuel item used gives two empty buckets, added after
    // the single slot.
    crafted = ask("fuel", 1, {"bucket:bucket_water 2"});
    EXPECT_EQ(crafted.remainder, (std::vector<std::string>{"bucket:bucket_water", "bucket:bucket_empty 2"}));
}

}  // namespace
