/*
 * Drops are tested in two stages: node_drops works out which item strings a node yields, and
 * give_node_drops hands stacks to a digger or leaves them on the ground. The first stage covers
 * the forms a drop rule can take, including random entries, and the second covers full inventories
 * and a replaced handler. Handlers form a chain only when the new one keeps and calls the old one.
 */
#include "engine/rules/drops.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/item_behaviour.hpp"
#include "tests/rules/rules_fixture.hpp"

namespace {

using platform::DropTable;
using platform::StackValue;
using Strings = std::vector<std::string>;

class DropsTest : public rules_test::RulesFixture {};

TEST_F(DropsTest, LeavesTableYieldsTheRareEntryAboutOnceInTwentyAndNeverBoth) {
    DropTable leaves;
    leaves.max_items = 1;
    // Entries are tried in order until max_items is reached. The sapling comes first with a chance
    // of 1 in 20, and the leaves at 1 in 1 catch the remaining digs, so there is exactly one drop
    // each time. In the opposite order the sapling could not appear.
    leaves.items = {{{"t:sapling"}, 20}, {{"t:leaves"}, 1}};
    define_node("t:leaves", {}, [&](platform::NodeDef& def) { def.drop = leaves; });

    int saplings = 0;
    constexpr int digs = 4000;
    for (int i = 0; i < digs; ++i) {
        const Strings drops = platform::node_drops("t:leaves");
        ASSERT_EQ(drops.size(), 1u);
        if (drops[0] == "t:sapling") ++saplings;
        else ASSERT_EQ(drops[0], "t:leaves");
    }
    // 4000 / 20 gives 200 expected saplings, and the accepted range is 100 to 400. The standard
    // deviation is about 14, so chance alone will practically not fail this.
    EXPECT_GT(saplings, digs / 20 / 2);
    EXPECT_LT(saplings, digs / 20 * 2);
}

TEST_F(DropsTest, DropRuleForms) {
    DropTable unlimited;
    // Without max_items set, both entries count, and the first shows that one entry can yield
    // several items.
    unlimited.items = {{{"t:a", "t:b 2"}, 1}, {{"t:c"}, 1}};
    DropTable two_of_three;
    // All three entries would succeed, but the cap ends the search after the second, so t:c is
    // left out.
    two_of_three.max_items = 2;
    two_of_three.items = {{{"t:a"}, 1}, {{"t:b"}, 1}, {{"t:c"}, 1}};
    define_node("t:unlimited", {}, [&](platform::NodeDef& def) { def.drop = unlimited; });
    define_node("t:capped", {}, [&](platform::NodeDef& def) { def.drop = two_of_three; });
    // A rule holding an empty string means no drops at all, unlike a node without a rule, which
    // drops itself.
    define_node("t:nothing", {}, [](platform::NodeDef& def) { def.drop = std::string{}; });
    define_node("t:ore", {}, [](platform::NodeDef& def) { def.drop = std::string{"t:lump 3"}; });
    platform::define_alias("t:old_stone", "t:stone");

    struct Case {
        const char* node;
        Strings drops;
    };
    const Case cases[] = {
        {"t:stone", {"t:stone"}},      // no drop rule: the node itself
        {"t:old_stone", {"t:stone"}},  // by its registered name
        {"t:nothing", {}},
        {"t:ore", {"t:lump 3"}},
        {"t:unlimited", {"t:a", "t:b 2", "t:c"}},
        {"t:capped", {"t:a", "t:b"}},
        {"t:undefined", {}},
        {"t:stick", {}},  // an item, not a node
    };
    for (const auto& c : cases) EXPECT_EQ(platform::node_drops(c.node), c.drops) << c.node;
}

TEST_F(DropsTest, EngineHandOutFillsMainAndDropsTheRest) {
    auto inv = *platform::player_inventory(player);
    // Slots are numbered from 1 here. Full stacks of another item fill the rest of the list,
    // leaving room for exactly one stone in slot 1: of the three handed out, one brings 98 to 99
    // and two end up on the ground.
    for (int slot = 2; slot <= engine::main_list_size; ++slot) platform::set_slot(inv, "main", slot, "t:dirt 99");
    platform::set_slot(inv, "main", 1, "t:stone 98");

    platform::give_node_drops({1, 2, 3}, {platform::make_stack("t:stone 3")}, player);
    EXPECT_EQ(platform::get_slot(inv, "main", 1), platform::make_stack("t:stone 99"));
    EXPECT_EQ(lying_items(), Strings{"t:stone 2"});

    platform::give_node_drops({1, 2, 3}, {platform::make_stack("t:dirt")}, {});  // no digger
    EXPECT_EQ(lying_items(), (Strings{"t:stone 2", "t:dirt"}));
}

TEST_F(DropsTest, ReplacedHandOutMayPassOnToThePreviousOne) {
    // Saved so that the replacement can call it directly; calling give_node_drops from inside the
    // handler would lead back to the handler itself.
    const auto engine_own = platform::node_drops_handler();
    std::vector<StackValue> seen;
    platform::set_node_drops_handler([&, engine_own](const platform::Position& pos,
                                                     const std::vector<StackValue>& drops,
                                                     platform::ObjectHandle digger) {
        seen = drops;
        engine_own(pos, drops, digger);
    });
    platform::give_node_drops({0, 0, 0}, {platform::make_stack("t:stick 2")}, player);
    EXPECT_EQ(seen, std::vector<StackValue>{platform::make_stack("t:stick 2")});
    EXPECT_EQ(main_list()[0], platform::make_stack("t:stick 2"));

    // An empty function is rejected with a logged error, since accepting it would leave no one to
    // hand out drops.
    platform::set_node_drops_handler({});  // refused: the replacement stays
    EXPECT_TRUE(server().log().contains("error", "set_node_drops_handler"));
    seen.clear();
    platform::give_node_drops({0, 0, 0}, {platform::make_stack("t:stick")}, player);
    EXPECT_EQ(seen, std::vector<StackValue>{platform::make_stack("t:stick")});
    // 2 + 1 sticks in the same slot show that the second hand-out also went through the
    // replacement to the engine's handler.
    EXPECT_EQ(main_list()[0], platform::make_stack("t:stick 3"));
}

}  // namespace
