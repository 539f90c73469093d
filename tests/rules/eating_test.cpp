/*
 * Eat handlers are called directly with a stack, and the tests check the three places where the
 * result shows: the returned stack, the player's health and the inventory or ground. The returned
 * stack stands for what the used slot should hold next, with nothing returned when there is no
 * player to feed.
 */
#include "engine/rules/eating.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/item_behaviour.hpp"
#include "tests/rules/rules_fixture.hpp"

namespace {

using platform::StackValue;

class EatingTest : public rules_test::RulesFixture {
protected:
    EatingTest() {
        platform::define_craft_item("t:apple", {});
        platform::define_craft_item("t:soup", {});
        platform::define_craft_item("t:bowl", {});
    }
    // The result is not written back to the inventory, so whatever the tests find in main was put
    // there by the handler itself.
    std::optional<StackValue> eat(const platform::UseCallback& handler, const std::string& stack) {
        return handler(platform::make_stack(stack), player, {});
    }
};

TEST_F(EatingTest, AddsHealthUpToFullAndTakesOneItem) {
    const auto apple = platform::make_eat_handler(4);
    struct Case {
        int hp_before, hp_after;
    };
    // 18 + 4 stops at 20, and at full health the item is still used up.
    for (const Case c : {Case{10, 14}, Case{18, 20}, Case{20, 20}}) {
        platform::set_object_hp(player, c.hp_before);
        EXPECT_EQ(eat(apple, "t:apple 3"), platform::make_stack("t:apple 2"));
        EXPECT_EQ(platform::object_hp(player), c.hp_after);
    }
    // Eating the last item returns an empty stack, which differs from the nullopt below: one
    // clears the slot, the other reports that nothing was eaten.
    EXPECT_EQ(eat(apple, "t:apple"), StackValue{});
    EXPECT_EQ(apple(platform::make_stack("t:apple"), platform::ObjectHandle{}, {}), std::nullopt);  // no player
}

TEST_F(EatingTest, ReplacementTakesTheEmptiedSlotOrGoesToMainOrLiesAtTheFeet) {
    const auto soup = platform::make_eat_handler(2, "t:bowl");
    EXPECT_EQ(eat(soup, "t:soup"), platform::make_stack("t:bowl"));
    // The bowl came back as the returned stack, so an empty main list proves that it was not
    // handed out twice.
    EXPECT_TRUE(platform::list_is_empty(*platform::player_inventory(player), "main"));

    // Two soups still occupy the slot, so the bowl has to go to the main list instead.
    EXPECT_EQ(eat(soup, "t:soup 3"), platform::make_stack("t:soup 2"));
    EXPECT_TRUE(platform::list_contains(*platform::player_inventory(player), "main", "t:bowl"));

    auto inv = *platform::player_inventory(player);
    // Full stacks of stone overwrite every slot, including the one holding the earlier bowl, so
    // the new bowl can only land on the ground.
    for (int slot = 1; slot <= engine::main_list_size; ++slot) platform::set_slot(inv, "main", slot, "t:stone 99");
    EXPECT_EQ(eat(soup, "t:soup 3"), platform::make_stack("t:soup 2"));
    EXPECT_EQ(lying_items(), std::vector<std::string>{"t:bowl"});
}

}  // namespace
