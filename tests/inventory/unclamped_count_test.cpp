// A stack of ":" (a name no item is defined under) keeps the count it was given, in the
// list and across a save, whatever an item's stack size would allow.
#include <gtest/gtest.h>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "tests/support/test_server.hpp"

namespace {

TEST(UnclampedCount, ColonStackKeepsItsCountInTheListAndAcrossARestart) {
    frostvale_test::TestServer t;
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    auto inv = *platform::player_inventory(platform::find_player("ann"));
    platform::set_list_size(inv, "counter", 1);
    for (const int count : {1, 31, 99, 150, 1000}) {
        platform::set_slot(inv, "counter", 1, platform::StackValue{":", count, 0, ""});
        EXPECT_EQ(platform::stack_count(platform::get_slot(inv, "counter", 1)), count);
    }
    platform::set_slot(inv, "counter", 1, platform::StackValue{":", 137, 0, ""});
    ASSERT_TRUE(engine::actions::leave(t.server(), "ann").ok);
    t.restart();
    ASSERT_TRUE(engine::actions::join(t.server(), "ann").ok);
    inv = *platform::player_inventory(platform::find_player("ann"));
    EXPECT_EQ(platform::get_slot(inv, "counter", 1), (platform::StackValue{":", 137, 0, ""}));
}

}  // namespace
