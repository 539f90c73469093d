/*
 * A dig is followed from the player's request to the dropped item, using real nodes, a wielded
 * stack and registered hooks. The order under test is permission checks, drops, clearing the node,
 * the node's own on_dug and last the server-wide hooks, with on_dig able to replace the standard
 * dig. Digging as the world skips the tool and protection checks but still reaches on_dug and the
 * hooks. Each test writes its node at the shared position first, because a successful dig leaves
 * air there.
 */
#include "engine/rules/digging.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/rules/dig_rules.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/protection.hpp"
#include "tests/rules/rules_fixture.hpp"

namespace {

using platform::NodeRecord;
using platform::ObjectHandle;
using platform::Position;
using platform::StackValue;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the hook counter starts at 0 and definitions
// made through it belong to one test's server.
class DiggingTest : public rules_test::RulesFixture {
protected:
    void dig(const Position& p) { engine::dig_by_player(server(), p, player); }
    // The hook keeps a pointer to this fixture and adds one per finished dig. Call it once per
    // test, as a second call would count each dig twice.
    void count_dug_hooks() {
        server().hooks().node_dug.add([this](const Position&, const NodeRecord&, ObjectHandle) { ++dug_hooks; });
    }

    const Position at{1, 2, 3};
    int dug_hooks = 0;
};

TEST_F(DiggingTest, RefusedDigsLeaveNodeToolAndInventoryAsTheyWere) {
    struct Case {
        const char* what;
        std::string node;
        std::string wielded;
        // May be empty, as in the protected and bare hand rows, where the plain cracky node is
        // used unchanged.
        std::function<void(platform::NodeDef&)> edit;
        bool protect = false;
    };
    // Each row spoils one condition of a dig that would otherwise be judged on a cracky 1 node.
    // The allow_dig row refuses only when it receives exactly this position and this player, so
    // wrongly passed arguments would let the dig through and fail the row.
    const Case cases[] = {
        {"not diggable", "t:c1", "t:pick", [](platform::NodeDef& d) { d.diggable = false; }},
        {"allow_dig answers false", "t:c2", "t:pick",
         [this](platform::NodeDef& d) {
             d.allow_dig = [this](const Position& p, ObjectHandle who) { return !(p == at && who == player); };
         }},
        {"protected", "t:c3", "t:pick", {}, true},
        {"node level above the tool's", "t:c4", "t:pick", [](platform::NodeDef& d) { d.groups.set("level", 2); }},
        {"the hand cannot dig it", "t:c5", "", {}},
    };
    count_dug_hooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        define_node(c.node, {{"cracky", 1}}, c.edit);
        // Set again for each row, so that the answer for the protected row does not carry over to
        // the next one.
        platform::set_protection_test([&](const Position&, std::string_view) { return c.protect; });
        platform::write_node(at, {c.node});
        wield(c.wielded);
        const StackValue before = platform::wielded_stack(player);

        dig(at);
        EXPECT_EQ(name_at(at), c.node);
        // Stack equality covers wear as well as name and count, so a refused dig that still wore
        // the tool would be caught.
        EXPECT_EQ(platform::wielded_stack(player), before);
        // Successful digs put their drop in this second slot, so it must stay empty here, with
        // nothing lying on the ground either.
        EXPECT_EQ(main_list()[1], StackValue{});
        EXPECT_TRUE(lying_items().empty());
        EXPECT_EQ(dug_hooks, 0);
    }
    // The log entry is looked for once after the loop; it names the player and the position, and
    // belongs to the row with protection switched on.
    EXPECT_TRUE(server().log().contains("action", "ann tried to change protected node at (1,2,3)"));
}

TEST_F(DiggingTest, ToolWearsEachDigAndBreaksOnItsLastUse) {
    platform::ItemDef pick;
    // Two uses at level 0 and a stone of the same level mean no wear reduction: the first dig
    // leaves wear_per_dig(2, 0) on the pick and the second goes past the limit.
    pick.tool_caps = rules_test::pick_caps(2, 0);
    platform::define_tool("t:weak_pick", pick);
    wield("t:weak_pick");

    platform::write_node(at, {"t:stone"});
    dig(at);
    EXPECT_EQ(name_at(at), "air");
    EXPECT_EQ(platform::wielded_stack(player).wear, engine::wear_per_dig(2, 0));

    platform::write_node(at, {"t:stone"});
    dig(at);
    EXPECT_EQ(name_at(at), "air");
    EXPECT_TRUE(platform::wielded_stack(player).empty());
    // The dig that breaks the pick still hands over its stone, which joins the first one in a
    // single stack of 2.
    EXPECT_EQ(main_list()[1], platform::make_stack("t:stone 2"));
}

TEST_F(DiggingTest, AnItemThatCannotDigFallsBackToTheHandWithoutWear) {
    wield("t:stick 5");
    platform::write_node(at, {"t:dirt"});
    dig(at);
    EXPECT_EQ(name_at(at), "air");
    // The hand did the digging, so neither the count of 5 nor the wear of the held sticks may
    // change.
    EXPECT_EQ(platform::wielded_stack(player), platform::make_stack("t:stick 5"));
    EXPECT_EQ(main_list()[1], platform::make_stack("t:dirt"));
}

TEST_F(DiggingTest, DropsThenClearingThenOnDugWithTheOldMetadataThenHooks) {
    Strings log;
    define_node("t:chest", {{"choppy", 3}}, [&](platform::NodeDef& d) {
        d.on_removing = [&](const Position& p) { log.push_back("removing " + name_at(p)); };
        d.on_removed = [&](const Position&, const NodeRecord& old) { log.push_back("removed " + old.name); };
        d.on_dug = [&](const Position& p, const NodeRecord& old, const platform::NodeMetaSnapshot& meta,
                       ObjectHandle digger) {
            // The node is already air when on_dug runs, so the old record and the metadata
            // snapshot are the only places left to read param2 and owner from. The live metadata
            // must be empty by then, as checked below.
            log.push_back("on_dug " + old.name + "/" + std::to_string(old.param2) + " now " + name_at(p) +
                          " owner=" + meta.fields.at("owner") + (digger == player ? " by ann" : " by nobody"));
            EXPECT_TRUE(platform::get_text(platform::node_meta(p), "owner").empty());
        };
    });
    // The earlier handler is fetched before it is replaced and captured by value, so the wrapper
    // can log the call and still have the drops delivered.
    const auto previous = platform::node_drops_handler();
    platform::set_node_drops_handler(
        [&, previous](const Position& p, const std::vector<StackValue>& drops, ObjectHandle digger) {
            log.push_back("drops " + name_at(p) + " " + drops.at(0).name);
            previous(p, drops, digger);
        });
    server().hooks().node_dug.add([&](const Position& p, const NodeRecord& old, ObjectHandle) {
        log.push_back("hook " + old.name + " now " + name_at(p));
    });
    platform::write_node(at, {"t:chest", 0, 3});
    platform::set_text(platform::node_meta(at), "owner", "ann");

    dig(at);
    // The names read from the world show the timing: the chest still stands while drops are handed
    // out and during on_removing, and reads as air from on_dug onwards.
    const Strings expected = {"drops t:chest t:chest", "removing t:chest", "removed t:chest",
                              "on_dug t:chest/3 now air owner=ann by ann", "hook t:chest now air"};
    EXPECT_EQ(log, expected);
}

TEST_F(DiggingTest, FailingDugHandlersLetTheOthersRun) {
    define_node("t:chest", {{"choppy", 3}}, [](platform::NodeDef& d) {
        d.on_dug = [](const Position&, const NodeRecord&, const platform::NodeMetaSnapshot&, ObjectHandle) {
            throw std::runtime_error("lid stuck");
        };
    });
    int later = 0;
    server().hooks().node_dug.add(
        [](const Position&, const NodeRecord&, ObjectHandle) { throw std::runtime_error("hook failed"); });
    // Registered after the hook that throws, so it can only count if that exception, and the one
    // from on_dug before it, are contained one handler at a time.
    server().hooks().node_dug.add([&](const Position&, const NodeRecord&, ObjectHandle) { ++later; });
    platform::write_node(at, {"t:chest"});
    dig(at);
    EXPECT_EQ(name_at(at), "air");
    EXPECT_EQ(later, 1);
}

TEST_F(DiggingTest, OwnDigActionReplacesTheStandardDigAndMayCallIt) {
    int own_digs = 0;
    define_node("t:guarded", {{"cracky", 3}}, [&](platform::NodeDef& d) {
        d.on_dig = [&](const Position& p, const NodeRecord& node, ObjectHandle digger) {
            // The first dig does nothing here, which leaves the node standing, since on_dig takes
            // over the whole action. The second passes on to the standard dig, which must not call
            // on_dig again, or own_digs would go past 2.
            if (++own_digs == 2) platform::standard_dig_node(p, node, digger);
        };
    });
    wield("t:pick");
    platform::write_node(at, {"t:guarded"});
    dig(at);
    EXPECT_EQ(own_digs, 1);
    EXPECT_EQ(name_at(at), "t:guarded");
    dig(at);
    EXPECT_EQ(own_digs, 2);
    EXPECT_EQ(name_at(at), "air");
}

TEST_F(DiggingTest, WorldDigNeedsNoToolNorPermissionAndDropsLieThere) {
    // Starts with a value that is not the empty handle, so the check below can only pass if on_dug
    // ran and received no digger.
    ObjectHandle dug_by{999};
    define_node("t:crate", {{"choppy", 1}, {"level", 3}}, [&](platform::NodeDef& d) {
        d.on_dug = [&](const Position&, const NodeRecord&, const platform::NodeMetaSnapshot&, ObjectHandle digger) {
            dug_by = digger;
        };
    });
    // Protection now refuses every position, and with the node's level of 3 this leaves a player's
    // dig no chance; the world's dig must ignore both.
    platform::set_protection_test([](const Position&, std::string_view) { return true; });
    count_dug_hooks();
    platform::write_node(at, {"t:crate"});

    platform::dig_node_as_world(at);
    EXPECT_EQ(name_at(at), "air");
    EXPECT_EQ(dug_by, ObjectHandle{});
    EXPECT_EQ(dug_hooks, 1);
    EXPECT_EQ(lying_items(), Strings{"t:crate"});
    ASSERT_EQ(server().objects().all_entities().size(), 1u);
    // With no inventory to fill, the drop becomes an entity at the node's own position.
    EXPECT_EQ(platform::object_position(server().objects().all_entities()[0]), at);

    platform::dig_node_as_world({500, 500, 500});  // not loaded: nothing happens
    platform::dig_node_as_world(at);               // air is not diggable
    // The count is still 1, so neither the unloaded position nor the air node reached the hooks.
    EXPECT_EQ(dug_hooks, 1);
}

}  // namespace
