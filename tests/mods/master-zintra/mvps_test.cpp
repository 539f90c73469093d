/*
 * Calls the push, pull and carry functions directly, without a movestone, and reads the nodes
 * afterwards. A push answers with nothing when it is refused, and otherwise with the row at its
 * new places and at its former ones; the former row is what the carry tests hand to
 * mvps_move_objects. The tests fall into three groups named by aliases of one fixture, which is
 * built anew for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/settings.hpp"
#include "tests/mods/master-zintra/mover_fixture.hpp"

namespace {

using namespace mover_test;

const Vector east{1, 0, 0};

using Pushes = Movers;

TEST_F(Pushes, ARowMovesWholeUpToItsMaximumAndNotPast) {
    struct Case {
        int length;
        int maximum;
        bool moves;
    };
    for (const Case c : {Case{100, 100, true}, Case{101, 100, false}, Case{15, PISTON_MAXIMUM_PUSH, true},
                         Case{16, PISTON_MAXIMUM_PUSH, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(c.length);
        for (int x = -31; x <= 79; ++x) platform::write_node({double(x), 5, 0}, {"air"});
        row({-30, 5, 0}, east, c.length);
        // The maximum is inclusive: 100 nodes move under a maximum of 100, 101 do not, and a
        // refused row stays where it is.
        const auto pushed = zintra::mvps_push({-30, 5, 0}, east, c.maximum);
        ASSERT_EQ(pushed.has_value(), c.moves);
        const double first = c.moves ? -29 : -30;
        EXPECT_EQ(name_at({first - 1, 5, 0}), "air");
        EXPECT_EQ(name_at({first, 5, 0}), "default:wood");
        EXPECT_EQ(name_at({first + c.length - 1, 5, 0}), "default:wood");
        EXPECT_EQ(name_at({first + c.length, 5, 0}), "air");
        if (!c.moves) continue;
        // Both lists start at the pushed end; stack has the new positions, former the old ones, so
        // their fronts differ by one node along the push.
        ASSERT_EQ(pushed->stack.size(), std::size_t(c.length));
        EXPECT_EQ(pushed->stack.front().pos, (Position{-29, 5, 0}));
        EXPECT_EQ(pushed->former.front().pos, (Position{-30, 5, 0}));
    }
}

TEST_F(Pushes, AnEmptyRowSucceedsAndMovesNothing) {
    // Nothing to push is a success with an empty stack, not a refusal, so callers must not treat
    // an empty stack as failure.
    const auto pushed = zintra::mvps_push({0, 3, 0}, east, 100);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->stack.empty());
}

TEST_F(Pushes, StoppersRefuseTheWholePushAndOtherDevicesMoveWithTheirInventories) {
    struct Case {
        const char* name;
        bool moves;
    };
    // Of the two furnaces the idle one stops a push and the active one moves, so the state of a
    // device matters as well as its kind.
    for (const Case c : {Case{"default:chest_locked", false}, Case{"default:furnace", false},
                         Case{"default:chest", true}, Case{"default:furnace_active", true}}) {
        SCOPED_TRACE(c.name);
        for (int x = 0; x <= 6; ++x) platform::write_node({double(x), 5, 2}, {"air"});
        row({0, 5, 2}, east, 4);
        // The device stands third of four, so a refusal has to hold back the two nodes before it
        // too.
        platform::write_node({2, 5, 2}, {c.name});
        const auto inv = platform::meta_inventory(platform::node_meta({2, 5, 2}));
        const auto list = std::string(c.name).find("furnace") != std::string::npos ? "src" : "main";
        platform::set_slot(inv, list, 1, "default:cobble 7");
        platform::set_text(platform::node_meta({2, 5, 2}), "infotext", "mine");

        EXPECT_EQ(zintra::mvps_push({0, 5, 2}, east, 100).has_value(), c.moves);
        const Position device{c.moves ? 3.0 : 2.0, 5, 2};
        EXPECT_EQ(name_at(device), c.name);
        EXPECT_EQ(name_at({c.moves ? 0.0 : 4.0, 5, 2}), "air");
        const auto meta = platform::node_meta(device);
        EXPECT_EQ(platform::get_text(meta, "infotext"), "mine");
        EXPECT_EQ(platform::get_slot(platform::meta_inventory(meta), list, 1).name, "default:cobble");
        EXPECT_EQ(platform::get_slot(platform::meta_inventory(meta), list, 1).count, 7);
    }
}

TEST_F(Pushes, AStopperFunctionDecidesByTheRowAndItsIndex) {
    std::vector<std::size_t> asked;
    // The function gets the whole row and an index counted from 1. It answers yes at the third
    // node only, and that one answer refuses the push although the first two passed.
    zintra::register_mvps_stopper("default:wood",
                                  [&](const NodeRecord&, const Vector& dir, const zintra::MvpsStack& s, std::size_t i) {
                                      asked.push_back(i);
                                      return dir == east && s.size() == 3 && i == 3;
                                  });
    row({0, 5, 0}, east, 3);
    EXPECT_FALSE(zintra::mvps_push({0, 5, 0}, east, 100));
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2, 3}));
    // The same row pushed from its other end goes through, since the function objects to the +x
    // direction alone.
    EXPECT_TRUE(zintra::mvps_push({2, 5, 0}, Vector{-1, 0, 0}, 100));
}

TEST_F(Pushes, ARowRunningIntoAnUnloadedAreaIsRefusedUntouched) {
    // Blocks end at z 31.
    row({0, 5, 28}, Vector{0, 0, 1}, 4);
    EXPECT_EQ(name_at({0, 5, 32}), "ignore");
    EXPECT_FALSE(zintra::mvps_push({0, 5, 28}, Vector{0, 0, 1}, 100));
    for (int z = 28; z <= 31; ++z) EXPECT_EQ(name_at({0, 5, double(z)}), "default:wood");
}

TEST_F(Pushes, NodesWithRemovalCallbacksMoveOneByOneAndTheirCallbacksRun) {
    std::vector<Position> removed;
    platform::amend_node_def("default:dirt", [&](platform::NodeDef& def) {
        def.on_removed = [&](const Position& at, const NodeRecord&) { removed.push_back(at); };
    });
    row({0, 5, 0}, east, 3, "default:dirt");
    platform::write_node({1, 5, 0}, {"default:chest"});
    platform::set_text(platform::node_meta({1, 5, 0}), "infotext", "kept");
    // Writing the chest over a dirt node may already have called the callback; clearing leaves
    // only the push's own calls.
    removed.clear();
    ASSERT_TRUE(zintra::mvps_push({0, 5, 0}, east, 100));
    // Old positions, in row order; x 1 is absent because the chest there lacks this callback.
    EXPECT_EQ(removed, (std::vector<Position>{{0, 5, 0}, {2, 5, 0}}));
    EXPECT_EQ(name_at({0, 5, 0}), "air");
    EXPECT_EQ(name_at({1, 5, 0}), "default:dirt");
    EXPECT_EQ(platform::get_text(platform::node_meta({2, 5, 0}), "infotext"), "kept");
    EXPECT_EQ(name_at({3, 5, 0}), "default:dirt");
}

// Water counts as free, so the row ends before it: two nodes move, the water is overwritten and
// the stone behind stays.
TEST_F(Pushes, ARowEndingAtWaterReplacesTheWater) {
    row({0, 5, 0}, east, 2);
    platform::write_node({2, 5, 0}, {"default:water_source"});
    platform::write_node({3, 5, 0}, {"default:stone"});
    ASSERT_TRUE(zintra::mvps_push({0, 5, 0}, east, 100));
    EXPECT_EQ(name_at({2, 5, 0}), "default:wood");
    EXPECT_EQ(name_at({3, 5, 0}), "default:stone");
}

TEST_F(Pushes, MoveCallbacksGetEveryNodeInRowOrderAfterTheBuiltInOne) {
    std::vector<zintra::MovedNode> seen;
    zintra::register_on_mvps_move([&](const zintra::MovedNodes& moved) { seen = moved; });
    row({0, 5, 0}, Vector{0, 1, 0}, 2, "default:stone");
    platform::write_node({0, 6, 0}, {"default:sign_wall", 0, 3});
    platform::set_text(platform::node_meta({0, 6, 0}), "text", "up");
    ASSERT_TRUE(zintra::mvps_push({0, 5, 0}, Vector{0, 1, 0}, 100));
    // One entry for each node, with its old place, new place, record and metadata; the sign's
    // param2 3 and text travel with it.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].oldpos, (Position{0, 5, 0}));
    EXPECT_EQ(seen[0].pos, (Position{0, 6, 0}));
    EXPECT_EQ(seen[1].node.name, "default:sign_wall");
    EXPECT_EQ(seen[1].node.param2, 3);
    EXPECT_EQ(seen[1].meta->fields.at("text"), "up");
    EXPECT_EQ(platform::read_node({0, 7, 0}).param2, 3);
}

TEST_F(Pushes, PushingAPoweredSourceAwayFromAWireTurnsTheWireOff) {
    platform::write_node({0, 0, 0}, {"test:source_on"});
    platform::write_node({1, 0, 0}, {circuit_test::wire_item});
    zintra::on_placenode({1, 0, 0}, platform::read_node({1, 0, 0}));
    step(2);
    ASSERT_TRUE(zintra::is_conductor_on(platform::read_node({1, 0, 0})));
    // Pushed along +z, the source ends at z 1, diagonal to the wire and no longer touching it.
    ASSERT_TRUE(zintra::mvps_push({0, 0, 0}, Vector{0, 0, 1}, 100));
    step(2);
    EXPECT_EQ(name_at({0, 0, 1}), "test:source_on");
    EXPECT_FALSE(zintra::is_conductor_on(platform::read_node({1, 0, 0})));
}

using Pulls = Movers;

TEST_F(Pulls, TheRowBehindAMoverComesOneNearerEachWithItsMetadata) {
    // Mover at x 0 going +x: x -1 is free, the row stands at x -2 .. -6.
    row({-2, 5, 0}, Vector{-1, 0, 0}, 5, "default:chest");
    for (int i = 0; i < 5; ++i) platform::set_text(platform::node_meta({-2.0 - i, 5, 0}), "n", std::to_string(i));
    // The direction is the mover's own, so the row is drawn along it into the free node at x -1.
    // The text 0 marks the node nearest the mover and must stay nearest.
    zintra::mvps_pull_all({0, 5, 0}, east);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(name_at({-1.0 - i, 5, 0}), "default:chest");
        EXPECT_EQ(platform::get_text(platform::node_meta({-1.0 - i, 5, 0}), "n"), std::to_string(i));
    }
    EXPECT_EQ(name_at({-6, 5, 0}), "air");
}

TEST_F(Pulls, APullTakesTheWholeRowStoppersIncludedUpToAFreeOrUnloadedNode) {
    // Mover at x 130 going +x; 150 nodes behind it, a locked chest and a furnace among them.
    row({-21, 5, 0}, east, 150);
    platform::write_node({100, 5, 0}, {"default:chest_locked"});
    platform::set_text(platform::node_meta({100, 5, 0}), "owner", "ann");
    platform::write_node({20, 5, 0}, {"default:furnace"});
    zintra::mvps_pull_all({130, 5, 0}, east);
    EXPECT_EQ(name_at({129, 5, 0}), "default:wood");
    EXPECT_EQ(name_at({101, 5, 0}), "default:chest_locked");
    EXPECT_EQ(platform::get_text(platform::node_meta({101, 5, 0}), "owner"), "ann");
    EXPECT_EQ(name_at({21, 5, 0}), "default:furnace");
    EXPECT_EQ(name_at({-20, 5, 0}), "default:wood");
    EXPECT_EQ(name_at({-21, 5, 0}), "air");

    // A row that runs into the unloaded area beyond x -32 moves up to its edge.
    row({-32, 6, 0}, east, 31);
    zintra::mvps_pull_all({0, 6, 0}, east);
    EXPECT_EQ(name_at({-1, 6, 0}), "default:wood");
    EXPECT_EQ(name_at({-31, 6, 0}), "default:wood");
    EXPECT_EQ(name_at({-32, 6, 0}), "air");

    // An occupied gap behind the mover stops the pull.
    row({-5, 7, 0}, east, 5, "default:stone");
    zintra::mvps_pull_all({0, 7, 0}, east);
    EXPECT_EQ(name_at({-1, 7, 0}), "default:stone");
    EXPECT_EQ(name_at({-5, 7, 0}), "default:stone");
}

TEST_F(Pulls, APullSingleMovesOneSolidNodeAndAnswersBothPositions) {
    platform::write_node({3, 5, 0}, {"default:chest"});
    platform::set_text(platform::node_meta({3, 5, 0}), "k", "v");
    // Here the direction points from the gap to the node, x 2 to x 3, opposite to its sense in
    // mvps_pull_all. The first answer is the vacated place, the second the node moved.
    const auto answer = zintra::mvps_pull_single({2, 5, 0}, east);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].pos, (Position{3, 5, 0}));
    EXPECT_EQ(answer[0].node.name, "air");
    EXPECT_EQ(answer[1].node.name, "default:chest");
    EXPECT_EQ(name_at({2, 5, 0}), "default:chest");
    EXPECT_EQ(platform::get_text(platform::node_meta({2, 5, 0}), "k"), "v");
    EXPECT_EQ(name_at({3, 5, 0}), "air");

    // Neither is taken: the water is not solid, and a stopper holds here although mvps_pull_all
    // ignores it.
    for (const char* kept : {"default:water_source", "default:chest_locked"}) {
        platform::write_node({3, 5, 1}, {kept});
        zintra::mvps_pull_single({2, 5, 1}, east);
        EXPECT_EQ(name_at({3, 5, 1}), kept);
        EXPECT_EQ(name_at({2, 5, 1}), "air");
    }
    // Into an unloaded area nothing is pulled.
    platform::write_node({0, 5, 31}, {"default:wood"});
    zintra::mvps_pull_single({0, 5, 32}, Vector{0, 0, -1});
    EXPECT_EQ(name_at({0, 5, 31}), "default:wood");
}

using Carries = Movers;

TEST_F(Carries, PlayersOnASidewaysRowAndAtItsTipMoveOnceAndStoppedOnesStay) {
    row({0, 0, 0}, east, 3, "default:stone");
    // Halfway between the stones of x 1 and x 2, this player rests on both but must move by one
    // node, not two.
    const auto on_joint = join("Ona", {1.5, 0.5, 0});
    const auto at_tip = join("Tip", {3, 0, 0});
    const auto blocked = join("Bly", {5, 0, 5});
    platform::write_node({6, 0, 5}, {"default:stone"});
    const auto pushed = zintra::mvps_push({0, 0, 0}, east, 100);
    ASSERT_TRUE(pushed);
    zintra::mvps_move_objects({0, 0, 0}, east, pushed->former);
    EXPECT_EQ(platform::object_position(on_joint), (Position{2.5, 0.5, 0}));
    EXPECT_EQ(platform::object_position(at_tip), (Position{4, 0, 0}));

    // A row pushed into the blocked player's way: its destination is walkable.
    row({3, 0, 5}, east, 2, "default:stone");
    // The row comes to x 4 and 5, into the player, whose next place x 6 holds stone; the push
    // succeeds but the player stays.
    const auto second = zintra::mvps_push({3, 0, 5}, east, 100);
    zintra::mvps_move_objects({3, 0, 5}, east, second->former);
    EXPECT_EQ(platform::object_position(blocked), (Position{5, 0, 5}));
}

TEST_F(Carries, AVerticalPushCarriesOnlyTheTipAndNeverTheMovingStones) {
    // The row goes from y 0 and 1 to y 1 and 2. What stands at y 2 is lifted to 3, even the player
    // 0.9 off the axis; the movestone entity at the same height is left out.
    row({0, 0, 0}, Vector{0, 1, 0}, 2, "default:stone");
    const auto beside = join("Bes", {0, 2, 0.9});  // by the joint's side, over the row's top
    const auto stone = platform::spawn_entity({0.2, 2, 0}, "duvidiz_movestones:movestone_entity");
    const auto top = join("Top", {0, 2, 0});
    const auto pushed = zintra::mvps_push({0, 0, 0}, Vector{0, 1, 0}, 100);
    ASSERT_TRUE(pushed);
    zintra::mvps_move_objects({0, 0, 0}, Vector{0, 1, 0}, pushed->former);
    EXPECT_EQ(platform::object_position(top), (Position{0, 3, 0}));
    EXPECT_EQ(platform::object_position(beside), (Position{0, 3, 0.9}));
    EXPECT_EQ(platform::object_position(stone), (Position{0.2, 2, 0}));
}

}  // namespace
