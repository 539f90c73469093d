/*
 * Checks what eating does to hunger, health and the held stack when the HUD module has put its own
 * handlers on food items. Small substitute modules define the items first, because the HUD only
 * changes items that are already defined by the module a row names. Most tests call an item's
 * handler directly and compare the stack it returns, then read the hunger value or the player's
 * health. The last test turns hunger off and shows the base handler left in place.
 */
#include <gtest/gtest.h>

#include <any>

#include "platform/content_registry.hpp"
#include "tests/mods/hud/hud_fixture.hpp"

namespace {

using hud_test::HudFixture;
using platform::StackValue;

// Stand-ins for the food modules the rows name, loaded before the HUD.
std::vector<engine::ModuleEntry> food_modules() {
    return {
        {"wildkin",
         {},
         [] {
             platform::ItemDef milk;
             milk.max_stack = 99;
             platform::define_craft_item("wildkin:bucket_milk", milk);
         }},
        {"bucket", {}, [] { platform::define_craft_item("bucket:bucket_empty", {}); }},
        // Bread from a module that is not the farming module: its row does not apply.
        {"bakery", {}, [] { platform::define_craft_item("farming:bread", {}); }},
    };
}

class Food : public ::testing::Test, public HudFixture {
protected:
    Food() : HudFixture({}, food_modules()) {}
    // The stack is made up on the spot and never put in ann's inventory, so what the handler hands
    // back is seen only in the return value, and "main" changes only if the handler itself adds to
    // it.
    std::optional<StackValue> eat(const std::string& stack, platform::ObjectHandle user) {
        const StackValue held = platform::make_stack(stack);
        return platform::lookup_item_def(held.name)->on_use(held, user, {});
    }
    std::optional<StackValue> eat(const std::string& stack) { return eat(stack, ann()); }
};

TEST_F(Food, AnAppleFeedsUpToThirtyAndIsUsedUpEvenWhenFull) {
    struct Case {
        int before, after;
    };
    // An apple adds 2 with a ceiling of 30: 29 would give 31 and stops at 30, and at 30 the apple
    // is still taken.
    for (const Case c : {Case{20, 22}, Case{29, 30}, Case{30, 30}, Case{0, 2}}) {
        set_hunger(c.before);
        platform::set_object_hp(ann(), 10);
        EXPECT_EQ(eat("default:apple 5"), platform::make_stack("default:apple 4"));
        EXPECT_EQ(mods::hud().hunger.at("ann"), c.after);
        // The list stores hunger plus one, so hunger 0 is still a count of 1 and not an empty
        // slot.
        EXPECT_EQ(hunger_slot().count, c.after + 1);
        EXPECT_EQ(platform::object_hp(ann()), 10);  // no healing while hunger is on
    }
    EXPECT_EQ(eat("default:apple"), StackValue{});
}

// Every milk bucket drunk gives its empty bucket back: in the hand for the last of the stack,
// else into "main", else at the drinker's feet.
TEST_F(Food, EveryMilkBucketDrunkGivesItsBucketBack) {
    const platform::Inventory inv = *platform::player_inventory(ann());
    set_hunger(10);
    // The last bucket leaves the hand free, so the empty one is returned as the new held stack and
    // "main" stays untouched.
    EXPECT_EQ(eat("wildkin:bucket_milk"), platform::make_stack("bucket:bucket_empty"));
    EXPECT_EQ(mods::hud().hunger.at("ann"), 14);
    EXPECT_TRUE(platform::list_is_empty(inv, "main"));

    EXPECT_EQ(eat("wildkin:bucket_milk 3"), platform::make_stack("wildkin:bucket_milk 2"));
    EXPECT_EQ(mods::hud().hunger.at("ann"), 18);
    EXPECT_EQ(platform::get_list_stacks(inv, "main")[0], platform::make_stack("bucket:bucket_empty"));

    // All 32 slots hold full stacks of something else, which leaves the ground as the only place
    // for the empty bucket.
    platform::set_list_stacks(inv, "main", std::vector<StackValue>(32, platform::make_stack("default:stone 99")));
    EXPECT_EQ(eat("wildkin:bucket_milk 3"), platform::make_stack("wildkin:bucket_milk 2"));
    int lying = 0;
    // The search also returns objects that are not dropped items, ann among them, so both the
    // record and the cast are checked before counting.
    for (auto object : platform::objects_in_radius(platform::object_position(ann()), 2))
        if (auto* record = platform::entity_record(object))
            if (auto* item = std::any_cast<platform::DroppedItem>(&record->own))
                lying += item->carried_item == "bucket:bucket_empty";
    EXPECT_EQ(lying, 1);
}

TEST_F(Food, RowsApplyOnlyToDefinedItemsOfPresentModules) {
    EXPECT_FALSE(platform::lookup_item_def("farming:bread")->on_use);
    EXPECT_TRUE(platform::lookup_item_def("wildkin:bucket_milk")->on_use);
    EXPECT_EQ(platform::lookup_item_def("wildkin:meat"), nullptr);  // named by a row, never defined
}

TEST_F(Food, WithoutAUserTheItemIsTakenAndNothingElseChanges) {
    set_hunger(10);
    // An empty user handle still costs one apple, and ann's hunger shows that no other player is
    // fed instead.
    EXPECT_EQ(eat("default:apple 2", platform::ObjectHandle{}), platform::make_stack("default:apple"));
    EXPECT_EQ(mods::hud().hunger.at("ann"), 10);
}

TEST_F(Food, ItemEatHealsAndPoisonsWithoutKilling) {
    set_hunger(10);  // neither healing nor starving in between
    // The last argument is the healing: 15 plus 10 stops at 20.
    const auto healing = mods::hud_files::item_eat(1, std::nullopt, std::nullopt, 10);
    platform::set_object_hp(ann(), 15);
    healing(platform::make_stack("default:apple"), ann(), {});
    EXPECT_EQ(platform::object_hp(ann()), 20);

    // The third argument is the poison's total damage, one point at once and the others a second
    // apart. From 2 health it stops at 1, and the 3 s run outlasts this dose before the next one
    // starts.
    const auto poison = mods::hud_files::item_eat(1, std::nullopt, 3, std::nullopt);
    platform::set_object_hp(ann(), 2);
    poison(platform::make_stack("default:apple"), ann(), {});
    EXPECT_EQ(platform::object_hp(ann()), 1);
    run(3);
    EXPECT_EQ(platform::object_hp(ann()), 1);

    platform::set_object_hp(ann(), 10);
    poison(platform::make_stack("default:apple"), ann(), {});
    EXPECT_EQ(platform::object_hp(ann()), 9);
    // 1.05 s rounds to 11 steps, or 1.1 s, just past the second point. Ten more steps pass the
    // third, and the final run shows there is no fourth: 10, 9, 8, 7.
    run(1.05);
    EXPECT_EQ(platform::object_hp(ann()), 8);
    run(1);
    EXPECT_EQ(platform::object_hp(ann()), 7);
    run(3);
    EXPECT_EQ(platform::object_hp(ann()), 7);
}

class FoodWithHungerOff : public ::testing::Test, public HudFixture {
protected:
    FoodWithHungerOff() : HudFixture(hud_test::Settings{{"hud_hunger_enable", "false"}}) {}
};

// The same apple leaves health at 10 while hunger is on, so a rise here can only come from the
// base module's handler.
TEST_F(FoodWithHungerOff, AnAppleKeepsTheBaseModulesHealing) {
    platform::set_object_hp(ann(), 10);
    const StackValue apple = platform::make_stack("default:apple");
    platform::lookup_item_def("default:apple")->on_use(apple, ann(), {});
    EXPECT_GT(platform::object_hp(ann()), 10);
}

}  // namespace
