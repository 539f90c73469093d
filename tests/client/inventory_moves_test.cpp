/*
 * Tests moves of items between inventory slots: the stacks left at both ends, the result and
 * message, and the callbacks asked on the way. The fixture builds a chest node and a detached
 * shop, then joins ann, and move() turns two slot texts into a call of move_items for her. The
 * chest's callbacks write each call into calls and answer from put_answer, take_answer and
 * move_answer. A test therefore sets slots and answers first, moves, and then compares stacks and
 * calls, clearing calls where it wants to see one step alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/frostvale/argument_parsing.hpp"
#include "platform/screen.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;
using engine::InventorySlotRef;
namespace actions = engine::actions;

// Within reach of the place where ann joins, which the tests that move chest items rely on. The
// out-of-reach test has to move her away to get its refusal.
const platform::Position chest_pos{3, 0, 0};
// Spells chest_pos as text, so the two must change together. Tests append a list and a slot, as in
// nodemeta:3,0,0:main:2.
const std::string chest = "nodemeta:3,0,0";

// A chest whose allow_ answers the test sets (nothing set = allow all), and a detached shop
// that hands out copies. Every callback call is recorded as text.
class InventoryMoves : public ActionsFixture {
protected:
    // The order matters: the node type is defined before the node is written, the node exists
    // before its meta inventory is fetched, and ann has joined before her inventory is looked up.
    // The lambdas capture this, so they read the answers at the time of each call and a test may
    // change them between moves.
    InventoryMoves() {
        define_node("t:chest", [this](platform::NodeDef& def) {
            // The allow_ callbacks record before they answer, so a refused move still leaves its
            // allow_ entry in calls.
            def.allow_inventory_put = [this](const platform::Position&, const std::string& list, int slot,
                                             const platform::StackValue& stack, platform::ObjectHandle) {
                calls.push_back("allow_put " + list + " " + std::to_string(slot) + " " +
                                platform::stack_to_text(stack));
                // An unset answer falls back to the whole offered count, while a set 0 stays 0 and
                // refuses. A plain int could not tell the two apart.
                return put_answer.value_or(stack.count);
            };
            def.allow_inventory_take = [this](const platform::Position&, const std::string& list, int slot,
                                              const platform::StackValue& stack, platform::ObjectHandle) {
                calls.push_back("allow_take " + list + " " + std::to_string(slot) + " " +
                                platform::stack_to_text(stack));
                return take_answer.value_or(stack.count);
            };
            def.allow_inventory_move = [this](const platform::Position&, const platform::InventoryMove& m,
                                              platform::ObjectHandle) {
                calls.push_back("allow_move " + m.from_list + " " + std::to_string(m.from_slot) + " " + m.to_list +
                                " " + std::to_string(m.to_slot) + " " + std::to_string(m.count));
                return move_answer.value_or(m.count);
            };
            def.on_inventory_put = [this](const platform::Position&, const std::string&, int,
                                          const platform::StackValue& stack, platform::ObjectHandle) {
                calls.push_back("on_put " + platform::stack_to_text(stack));
            };
            def.on_inventory_take = [this](const platform::Position&, const std::string&, int,
                                           const platform::StackValue& stack, platform::ObjectHandle) {
                calls.push_back("on_take " + platform::stack_to_text(stack));
            };
            def.on_inventory_move = [this](const platform::Position&, const platform::InventoryMove& m,
                                           platform::ObjectHandle) {
                // Holds the count that really moved; the allow_move entry holds the count asked
                // for and the slots.
                calls.push_back("on_move " + std::to_string(m.count));
            };
        });
        platform::write_node(chest_pos, {"t:chest"});
        chest_inv = platform::meta_inventory(platform::node_meta(chest_pos));
        platform::set_list_size(chest_inv, "main", 4);
        platform::set_list_size(chest_inv, "side", 2);

        platform::DetachedInventoryDef shop;
        // For a take, -1 permits the full count without reducing the source slot, so the shop
        // never runs out.
        shop.allow_inventory_take = [](const platform::Inventory&, const std::string&, int, const platform::StackValue&,
                                       platform::ObjectHandle) { return -1; };
        // The prefix keeps these entries apart from the chest's own on_take entries.
        shop.on_inventory_take = [this](const platform::Inventory&, const std::string&, int,
                                        const platform::StackValue& stack, platform::ObjectHandle) {
            calls.push_back("shop on_take " + platform::stack_to_text(stack));
        };
        shop_inv = platform::open_detached_inventory("shop", shop);
        platform::set_list_size(shop_inv, "stock", 1);
        // Slots count from 1, so this fills the single slot of the list.
        platform::set_slot(shop_inv, "stock", 1, "t:stick 10");

        joined("ann");
        mine = inventory_of("ann");
    }

    // Moves as ann. Both texts must be well-formed slot refs, because the parsed values are
    // dereferenced here; a ref that parses but names nothing, such as detached@nobody:x:1, is left
    // for move_items to refuse. Without a count the whole source stack is asked for.
    engine::ActionResult move(const std::string& from, const std::string& to, std::optional<int> count = {}) {
        return actions::move_items(server(), "ann", *console::parse_slot_ref(from), *console::parse_slot_ref(to),
                                   count);
    }

    std::optional<int> put_answer, take_answer, move_answer;
    std::vector<std::string> calls;
    platform::Inventory chest_inv, shop_inv, mine;
};

// The count moved is the smaller of the offer and the answer: of 10 sticks an answer of 3 moves 3,
// and 99 still moves 10. For a put, -1 refuses just as 0 does, unlike its meaning for a take.
TEST_F(InventoryMoves, PutAnswerCapsTheCountAndZeroRefuses) {
    const struct {
        std::optional<int> answer;
        int moved;  // 0 = refused
    } cases[] = {{0, 0}, {3, 3}, {99, 10}, {-1, 0}, {std::nullopt, 10}};
    for (const auto& c : cases) {
        // Both slots are reset for each case, since the case before may have moved some or all of
        // the sticks.
        platform::set_slot(mine, "main", 1, "t:stick 10");
        platform::set_slot(chest_inv, "main", 2, "");
        put_answer = c.answer;
        calls.clear();

        const auto result = move("player:main:1", chest + ":main:2");
        // A partial move counts as success: with an answer of 3 the result is ok although 7 sticks
        // stay behind.
        EXPECT_EQ(result.ok, c.moved > 0) << result.message;
        if (!result.ok) {
            EXPECT_NE(result.message.find("to " + chest + ":main:2 was refused"), std::string::npos) << result.message;
        }
        EXPECT_EQ(platform::get_slot(chest_inv, "main", 2).count, c.moved);
        EXPECT_EQ(platform::get_slot(mine, "main", 1).count, 10 - c.moved);
        // allow_put is asked with the full 10 whatever it answers, and on_put hears the count that
        // moved. After a refusal on_put must not run at all.
        const std::vector<std::string> expected_calls =
            c.moved
                ? std::vector<std::string>{"allow_put main 2 t:stick 10", "on_put t:stick " + std::to_string(c.moved)}
                : std::vector<std::string>{"allow_put main 2 t:stick 10"};
        EXPECT_EQ(calls, expected_calls);
    }
}

TEST_F(InventoryMoves, TakingAndMovingWithinTheNodeAskTheirOwnCallbacks) {
    platform::set_slot(chest_inv, "main", 1, "t:stick 5");
    // Of 5 sticks 2 go to ann and 3 stay. The player's end has no callback, so allow_take and
    // on_take are the whole record.
    take_answer = 2;
    ASSERT_TRUE(move("node@3,0,0:main:1", "player:main:4").ok);
    EXPECT_EQ(slot_text(mine, "main", 4), "t:stick 2");
    EXPECT_EQ(slot_text(chest_inv, "main", 1), "t:stick 3");
    EXPECT_EQ(calls, (std::vector<std::string>{"allow_take main 1 t:stick 5", "on_take t:stick 2"}));

    calls.clear();
    // The 3 sticks left are offered, so allow_move records 3, but the answer lets 1 through and
    // on_move records 1. A stack of one is written without a count, hence plain "t:stick" in the
    // side list.
    move_answer = 1;
    ASSERT_TRUE(move(chest + ":main:1", chest + ":side:2").ok);
    EXPECT_EQ(slot_text(chest_inv, "side", 2), "t:stick");
    EXPECT_EQ(calls, (std::vector<std::string>{"allow_move main 1 side 2 3", "on_move 1"}));

    // Moves among the player's own lists ask nobody.
    calls.clear();
    // Slot 4 holds the 2 sticks taken above. An explicit count of 1 splits them, and no answer set
    // for the chest plays a part.
    ASSERT_TRUE(move("current_player:main:4", "current_player:main:5", 1).ok);
    EXPECT_EQ(slot_text(mine, "main", 5), "t:stick");
    EXPECT_TRUE(calls.empty());
}

TEST_F(InventoryMoves, AWholeStackOntoAnotherItemSwapsThroughBothEndsCallbacks) {
    platform::set_slot(mine, "main", 1, "t:stick 10");
    platform::set_slot(chest_inv, "main", 1, "t:stone");
    ASSERT_TRUE(move("player:main:1", chest + ":main:1").ok);
    EXPECT_EQ(slot_text(mine, "main", 1), "t:stone");
    EXPECT_EQ(slot_text(chest_inv, "main", 1), "t:stick 10");
    // Both permissions are asked before either on_ callback runs, so a refusal at the second
    // question can still stop the swap with nothing changed.
    EXPECT_EQ(calls, (std::vector<std::string>{"allow_put main 1 t:stick 10", "allow_take main 1 t:stone",
                                               "on_put t:stick 10", "on_take t:stone"}));

    // Within the chest each stack is asked for as a move of its own.
    calls.clear();
    // The first swap left 10 sticks in main slot 1, so this one trades 10 sticks for 2 stones and
    // each direction carries its own count.
    platform::set_slot(chest_inv, "side", 1, "t:stone 2");
    ASSERT_TRUE(move(chest + ":main:1", chest + ":side:1").ok);
    EXPECT_EQ(slot_text(chest_inv, "main", 1), "t:stone 2");
    EXPECT_EQ(slot_text(chest_inv, "side", 1), "t:stick 10");
    EXPECT_EQ(calls, (std::vector<std::string>{"allow_move main 1 side 1 10", "allow_move side 1 main 1 2",
                                               "on_move 10", "on_move 2"}));
}

// A swap cannot be cut down to a part, because the rest would have no slot to stay in. An answer
// of 9 for 10 sticks, which a plain put would accept as a partial move, therefore refuses the
// whole swap.
TEST_F(InventoryMoves, ASwapGoesOnlyWhenEveryAnswerAllowsTheWholeStack) {
    const struct {
        std::optional<int> put, take;
        std::string from, to;
    } cases[] = {
        {9, std::nullopt, "player:main:1", chest + ":main:1"},   // the chest takes 9 of the 10 sticks
        {std::nullopt, 0, "player:main:1", chest + ":main:1"},   // the chest keeps its stone
        {0, std::nullopt, chest + ":main:1", "player:main:1"},   // the stick may not come back
        {std::nullopt, -1, "player:main:1", chest + ":main:1"},  // a copy is not a whole take
    };
    for (const auto& c : cases) {
        platform::set_slot(mine, "main", 1, "t:stick 10");
        platform::set_slot(chest_inv, "main", 1, "t:stone");
        // Both answers are assigned in every case, so none carries over from the case before.
        put_answer = c.put;
        take_answer = c.take;
        // In the third case ann pulls the stone out of the chest, and it fails on the put answer
        // because her sticks would have to go in.
        const auto result = move(c.from, c.to);
        EXPECT_FALSE(result.ok) << c.from << " -> " << c.to;
        EXPECT_NE(result.message.find("was refused"), std::string::npos) << result.message;
        EXPECT_EQ(slot_text(mine, "main", 1), "t:stick 10");
        EXPECT_EQ(slot_text(chest_inv, "main", 1), "t:stone");
    }
    // calls is not cleared between the cases, so this one count covers all four refused swaps.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("on_"); }), 0);
}

TEST_F(InventoryMoves, DetachedTakeOfMinusOneHandsOutACopy) {
    // Asks for 4 of the 10: ann gets 4, on_take hears 4 and the stock stays at 10.
    ASSERT_TRUE(move("detached@shop:stock:1", "player:main:1", 4).ok);
    EXPECT_EQ(slot_text(mine, "main", 1), "t:stick 4");
    EXPECT_EQ(slot_text(shop_inv, "stock", 1), "t:stick 10");
    EXPECT_EQ(calls, (std::vector<std::string>{"shop on_take t:stick 4"}));
}

TEST_F(InventoryMoves, ANodesInventoryOutOfReachIsRefused) {
    platform::set_slot(mine, "main", 1, "t:stick 10");
    // This is more than 26 nodes from the chest.
    ASSERT_TRUE(actions::move_to(server(), "ann", {20, 1, 20}).ok);
    const auto far = move("player:main:1", chest + ":main:2");
    EXPECT_FALSE(far.ok);
    EXPECT_NE(far.message.find("is out of reach of ann"), std::string::npos) << far.message;
    EXPECT_EQ(slot_text(mine, "main", 1), "t:stick 10");
    // Reach is checked before the chest is asked, so not even allow_put runs.
    EXPECT_TRUE(calls.empty());
}

TEST_F(InventoryMoves, OnlyListsOnThePlayersScreenCanBeReached) {
    // The list exists and holds items, so the refusal below comes from the screen rule and not
    // from a missing list or an empty slot.
    platform::set_list_size(mine, "hunger", 1);
    platform::set_slot(mine, "hunger", 1, "t:stick 5");
    // An empty target leaves a plain move, with no swap that could be the cause of the refusal.
    platform::set_slot(mine, "main", 1, "");
    const auto hidden = move("player:hunger:1", "player:main:1");
    EXPECT_FALSE(hidden.ok);
    EXPECT_EQ(hidden.message, "the list \"hunger\" of ann is not shown on their screen");
    EXPECT_FALSE(move("player:main:2", "player:hunger:1").ok);
    EXPECT_EQ(slot_text(mine, "hunger", 1), "t:stick 5");

    // A page that shows the list opens it to moves; one that does not closes the standard ones.
    platform::set_inventory_form(handle("ann"),
                                 "size[8,9]list[current_player;hunger;0,0;1,1;]list[current_player;main;0,5;8,4;]");
    EXPECT_TRUE(move("player:hunger:1", "player:main:1").ok);
    // The move above put 5 sticks into main slot 1, so the source is not empty. Craft is refused
    // because the new page does not name it.
    EXPECT_FALSE(move("player:main:1", "player:craft:1").ok);
}

TEST_F(InventoryMoves, BadMovesAreRefusedAndChangeNothing) {
    platform::set_slot(mine, "main", 1, "t:stick 10");
    platform::set_slot(mine, "main", 2, "t:stone");
    // A stack already at its limit, so the sticks of slot 1 find no room although the item is the
    // same.
    platform::set_slot(mine, "main", 3, "t:stick 99");
    // The main list has 32 slots, so 33 is the first number past its end. A count of 0 is refused,
    // whereas an empty count asks for the whole stack.
    const struct {
        std::string from, to;
        std::optional<int> count;
    } cases[] = {
        {"player:main:1", "player:main:2", 3},           // part of a stack onto another item
        {"player:main:1", "player:main:3", {}},          // full
        {"player:main:1", "player:main:1", {}},          // the same slot
        {"player:main:9", "player:main:4", {}},          // empty source
        {"player:main:1", "player:main:33", {}},         // outside the list
        {"player:main:1", "player:nolist:1", {}},        // no such list
        {"player:main:1", "detached@nobody:x:1", {}},    // no such inventory
        {"player:main:1", "node@40,0,0:main:1", {}},     // not loaded
        {"player:main:1", "node@0,5,0:main:1", {}},      // no inventory there
        {"player:main:1", "current_name:main:1", {}},    // no node form open
        {"player:main:1", "player:craftpreview:1", {}},  // the preview takes nothing
        {"player:main:1", "player:main:4", 0},
    };
    for (const auto& c : cases) {
        const auto result = move(c.from, c.to, c.count);
        EXPECT_FALSE(result.ok) << c.from << " -> " << c.to;
        EXPECT_FALSE(result.message.empty());
    }
    EXPECT_EQ(slot_text(mine, "main", 1), "t:stick 10");
    // Slot 4 is the target of two cases, the empty source and the count of 0, and neither may
    // leave anything there.
    EXPECT_EQ(slot_text(mine, "main", 4), "");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
