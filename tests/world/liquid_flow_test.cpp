/*
 * Drives the liquid flow of a test server round by round and compares the nodes it leaves in the
 * map. Tests build ground and place sources with put and fill, advance with rounds, and read the
 * outcome through at, which shows the level of a flowing node. Beside a source the level is 7, and
 * it drops by one per node until it ends at 1. Cells still to be worked wait in a queue, which two
 * tests follow through saving, unloading and a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/liquid_flow.hpp"
#include "tests/map/map_fixture.hpp"

using platform::NodeRecord;
using platform::Position;

namespace {

// Water and lava as the game has them, a stone and a replaceable plant, over the all-air
// blocks around the origin. One round of the flow per step, each finished in its step.
class LiquidFlowTest : public frostvale_test::MapFixture {
protected:
    LiquidFlowTest() {
        // Rounds are counted by steps here: no step may run out of time, however slow the build.
        engine::liquid_state(server()).budget.seconds = 10;
        define_plain("test:stone");
        define_liquid("water", 1, true);
        define_liquid("lava", 7, false);
        platform::NodeDef plant;
        plant.walkable = false;
        plant.replaceable = true;
        // Notes the name and x of a removed plant, so a test can see that flooding runs the node's
        // callback.
        plant.on_removed = [this](const Position& p, const NodeRecord& old) {
            removed.push_back(old.name.str() + " " + std::to_string(int(p.x)));
        };
        platform::define_node("test:plant", std::move(plant));
    }

    // Defines a source and a flowing node that both name the pair, which ties the two together.
    // The flowing one has its level in param2, hence the flowingliquid mode.
    static void define_liquid(const std::string& name, int viscosity, bool renewable) {
        for (const bool source : {true, false}) {
            const std::string kind = source ? "source" : "flowing";
            platform::NodeDef def;
            def.walkable = false;
            def.replaceable = true;
            def.liquid_kind = source ? platform::LiquidKind("source") : platform::LiquidKind("flowing");
            def.liquid_source_name = "test:" + name + "_source";
            def.liquid_flowing_name = "test:" + name + "_flowing";
            def.liquid_viscosity = viscosity;
            def.liquid_renewable = renewable;
            def.param2_mode = source ? platform::Param2Mode("none") : platform::Param2Mode("flowingliquid");
            platform::define_node("test:" + name + "_" + kind, std::move(def));
        }
    }

    double round_seconds() { return engine::liquid_state(server()).budget.round_seconds; }
    // Steps by one round's length, so each step makes a round due. With a small cell budget the
    // work of a round can still run on into later steps.
    void rounds(int n) {
        for (int i = 0; i < n; ++i) server().step(round_seconds());
    }

    static void put(const Position& p, const std::string& name, int param2 = 0) {
        platform::write_node(p, {name, 0, std::uint8_t(param2)});
    }
    // Both corners are included, and a must not exceed b on an axis, or nothing is written.
    static void fill(Position a, Position b, const std::string& name) {
        for (double z = a.z; z <= b.z; ++z)
            for (double y = a.y; y <= b.y; ++y)
                for (double x = a.x; x <= b.x; ++x) put({x, y, z}, name);
    }
    // "name level" for a flowing node, the name alone otherwise.
    static std::string at(const Position& p) {
        // The mask keeps the lowest three bits, a level from 0 to 7, so a param2 of 13 reads as 5.
        const NodeRecord n = platform::read_node(p);
        const std::string name = n.name.str();
        return name.ends_with("_flowing") ? name + " " + std::to_string(n.param2 & 7) : name;
    }
    int liquid_cells(Position a, Position b) {
        int count = 0;
        for (double z = a.z; z <= b.z; ++z)
            for (double y = a.y; y <= b.y; ++y)
                for (double x = a.x; x <= b.x; ++x)
                    count += platform::read_node({x, y, z}).name.str().find("water") != std::string::npos;
        return count;
    }

    std::vector<std::string> removed;
};

// A platform 17 long (x) and 5 wide (z) at y 0, a floor at y -5.
class PlatformTest : public LiquidFlowTest {
protected:
    // The 40 rounds let the flow settle, so the tests start with water on the platform, over its
    // edge and on the floor below.
    PlatformTest() {
        fill({-8, 0, -2}, {8, 0, 2}, "test:stone");
        fill({-12, -5, -12}, {12, -5, 12}, "test:stone");
        put(source, "test:water_source");
        rounds(40);
    }
    static constexpr Position source{0, 1, 0};
};

TEST_F(PlatformTest, ASourceSpreadsSevenNodesEachWayAndFallsOffTheEdge) {
    // The level is 8 minus the distance: 7 beside the source, 1 at x 7, and air at x 8 although
    // the platform reaches that far.
    for (const double dir : {1.0, -1.0}) {
        for (int d = 1; d <= 7; ++d)
            EXPECT_EQ(at({dir * d, 1, 0}), "test:water_flowing " + std::to_string(8 - d)) << "x " << dir * d;
        EXPECT_EQ(at({dir * 8, 1, 0}), "air");
        // Along z the platform ends two nodes out: the third is over air, falls and spreads below.
        EXPECT_EQ(at({0, 1, dir * 2}), "test:water_flowing 6");
        EXPECT_EQ(at({0, 1, dir * 3}), "test:water_flowing 5");
        EXPECT_EQ(at({0, 1, dir * 4}), "air") << "liquid that can fall does not spread";
        // A fall does not lose level with height: it is 7 from y 0 down to -4, just above the
        // floor, and spreads from there at 6.
        for (double y = 0; y >= -4; --y) EXPECT_EQ(at({0, y, dir * 3}), "test:water_flowing 7") << "y " << y;
        EXPECT_EQ(at({0, -4, dir * 4}), "test:water_flowing 6");
    }
    EXPECT_EQ(at({1, 1, 1}), "test:water_flowing 6");
    EXPECT_EQ(at(source), "test:water_source");
}

TEST_F(PlatformTest, RemovingTheSourceEmptiesThePlatformAndTheFall) {
    put(source, "air");
    rounds(120);
    EXPECT_EQ(liquid_cells({-12, -4, -12}, {12, 2, 12}), 0);
    // An empty queue shows that the drying out has finished and no cell is waiting to change
    // again.
    EXPECT_EQ(engine::liquid_state(server()).queue.pending_count(), 0u);
}

TEST_F(PlatformTest, AQueueThatEmptiesIsStoredEmptyAndKeepsBeingSaved) {
    ASSERT_TRUE(server().save());  // the flow's cells are stored
    put(source, "air");
    rounds(120);
    ASSERT_EQ(engine::liquid_state(server()).queue.pending_count(), 0u);
    ASSERT_TRUE(server().save());  // stores the empty queue
    ASSERT_TRUE(server().save());  // reads it back to see whether there is one
    EXPECT_FALSE(server().log().contains("error", "liquid_queue"));
    map().emerge_area({-16, -16, -16}, {15, 15, 15});  // the long wait let the blocks unload
    put(source, "test:water_source");
    // Cells are pending before a step has run, so writing the node queues them at once.
    ASSERT_GT(engine::liquid_state(server()).queue.pending_count(), 0u);
    ASSERT_TRUE(server().save());
    EXPECT_NE(server().database().read_value("liquid_queue").value_or(""), "") << "the new flow is stored";
}

TEST_F(LiquidFlowTest, FloorPutUnderFallingLiquidMakesItSpreadAndTakenAwayMakesItFallAgain) {
    put({0, 0, 0}, "test:stone");
    put({0, 1, 0}, "test:water_source");
    // Stone lies under the source but not under x 1, so the liquid drops there. The stone put in
    // later lets it go on to x 2 at level 6; taking it away dries x 2 and sends the fall down
    // through the hole.
    rounds(5);
    EXPECT_EQ(at({1, 1, 0}), "test:water_flowing 7");
    EXPECT_EQ(at({2, 1, 0}), "air") << "falling liquid does not spread";
    put({1, 0, 0}, "test:stone");
    rounds(3);
    EXPECT_EQ(at({2, 1, 0}), "test:water_flowing 6");
    put({1, 0, 0}, "air");
    rounds(12);
    EXPECT_EQ(at({2, 1, 0}), "air");
    EXPECT_EQ(at({1, 0, 0}), "test:water_flowing 7");
}

TEST_F(LiquidFlowTest, ARegionCommitBesideALiquidLetsItFlow) {
    // Walled-in sources: one at the origin, one at x 16 whose wall at x 15 lies in another block.
    fill({-4, 0, -4}, {4, 0, 4}, "test:stone");
    for (const Position& wall : {Position{1, 1, 0}, {-1, 1, 0}, {0, 1, 1}, {0, 1, -1}}) put(wall, "test:stone");
    put({0, 1, 0}, "test:water_source");
    fill({10, 0, 16}, {20, 0, 16}, "test:stone");
    // Beside this source along z there is no floor, so liquid falls there instead of running round
    // the wall to x 14.
    put({15, 1, 16}, "test:stone");
    put({16, 1, 16}, "test:water_source");
    rounds(3);
    ASSERT_EQ(at({2, 1, 0}), "air");
    struct Case {
        const char* what;
        bool whole_nodes;
        Position opened, beyond;
    };
    const Case cases[] = {
        {"a plain commit", false, {1, 1, 0}, {2, 1, 0}},
        {"a commit of whole nodes", true, {-1, 1, 0}, {-2, 1, 0}},
        {"a commit of a block holding no liquid, beside one", false, {15, 1, 16}, {14, 1, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ids are fetched as a list, changed, put back with set_content_ids and reach the map
        // at the commit. The wall is not opened through put, so the commit itself has to wake the
        // liquid beside it, in the third case liquid in the neighbouring block.
        platform::VoxelBuffer buffer = platform::open_voxel_buffer();
        platform::load_region(buffer, c.opened, c.opened);
        platform::ContentList ids = platform::get_content_ids(buffer);
        // The index is worked out from the buffer's own edges, which need not match the single
        // position asked for.
        const platform::BoxIndexer area = platform::make_voxel_area(buffer.min_edge, buffer.max_edge);
        ids[platform::area_index(area, std::int64_t(c.opened.x), std::int64_t(c.opened.y), std::int64_t(c.opened.z))] =
            platform::node_content_id("air");
        platform::set_content_ids(buffer, std::move(ids));
        if (c.whole_nodes) platform::commit_region_nodes(buffer);
        else platform::commit_region(buffer);
        rounds(3);
        EXPECT_EQ(at(c.opened), "test:water_flowing 7");
        EXPECT_EQ(at(c.beyond), "test:water_flowing 6");
    }
}

TEST_F(LiquidFlowTest, TwoSourcesWithAGapMakeAThirdWhereTheLiquidIsRenewableAndStandsOnGround) {
    struct Case {
        const char* what;
        const char* liquid;
        bool floor_under_gap;
        const char* gap_after;
    };
    // The gap at x 0 has a source on both sides. Over ground, renewable water turns it into a
    // source, while lava stays flowing at 8 - 1 = 7. Over the hole water falls and stays flowing
    // too.
    const Case cases[] = {
        {"water", "water", true, "test:water_source"},
        {"lava is not renewable", "lava", true, "test:lava_flowing 7"},
        {"water over a hole falls instead", "water", false, "test:water_flowing 7"},
    };
    double z = -12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The strips lie at z -6, 0 and 6, and the checking loop has to take the same steps to
        // find them.
        z += 6;
        fill({-3, 0, z - 1}, {3, 0, z + 1}, "test:stone");
        if (!c.floor_under_gap) put({0, 0, z}, "air");
        put({-1, 1, z}, std::string("test:") + c.liquid + "_source");
        put({1, 1, z}, std::string("test:") + c.liquid + "_source");
    }
    rounds(40);
    z = -12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        z += 6;
        EXPECT_EQ(at({0, 1, z}), c.gap_after);
    }
}

TEST_F(LiquidFlowTest, LavaSpreadsAboutSevenTimesSlowerThanWater) {
    fill({-2, 0, -10}, {14, 0, 10}, "test:stone");
    put({0, 1, -6}, "test:water_source");
    put({0, 1, 6}, "test:lava_source");
    int water_round = 0, lava_round = 0;
    // Notes the round in which each liquid first shows 4 nodes from its source, and ends once the
    // lava has arrived. With viscosities of 7 and 1 the ratio should be near 7; the bounds of 5
    // and 9 allow for counting in whole rounds.
    for (int r = 1; r <= 200 && !lava_round; ++r) {
        rounds(1);
        if (!water_round && at({4, 1, -6}) != "air") water_round = r;
        if (!lava_round && at({4, 1, 6}) != "air") lava_round = r;
    }
    ASSERT_GT(water_round, 0);
    ASSERT_GT(lava_round, 0);
    const double ratio = double(lava_round) / water_round;
    EXPECT_GE(ratio, 5.0) << water_round << " " << lava_round;
    EXPECT_LE(ratio, 9.0) << water_round << " " << lava_round;
    EXPECT_EQ(at({4, 1, 6}), "test:lava_flowing 4");
}

TEST_F(LiquidFlowTest, FlowFloodsOnlyAirAndReplaceableNodesOfNoOtherLiquid) {
    fill({-4, 0, -2}, {4, 0, 2}, "test:stone");
    put({1, 1, 0}, "test:plant");
    put({-1, 1, 0}, "test:stone");
    // The lava is checked by the start of its name alone, since its level may change during the
    // two rounds.
    put({0, 1, 1}, "test:lava_flowing", 5);
    put({0, 1, 0}, "test:water_source");
    rounds(2);
    EXPECT_EQ(at({1, 1, 0}), "test:water_flowing 7");
    EXPECT_EQ(removed, std::vector<std::string>{"test:plant 1"});
    EXPECT_EQ(at({-1, 1, 0}), "test:stone");
    EXPECT_EQ(at({0, 1, 1}).rfind("test:lava_flowing", 0), 0u);
}

TEST_F(LiquidFlowTest, FiniteLiquidKeepsItsAmountAsItEvensOut) {
    t_.server().settings().set("liquid_finite", "true");
    fill({-3, 0, -3}, {3, 0, 3}, "test:stone");
    fill({-3, 1, -3}, {3, 1, 3}, "test:stone");
    fill({-2, 1, -2}, {2, 1, 2}, "air");  // a basin of 5x5
    put({0, 3, 0}, "test:water_source");  // falls in first
    // Counts liquid in eighths of a node: a source is 8 and a flowing node its param2. One source
    // must therefore still add up to 8 after spreading. The box takes in y 1 to 3, so liquid that
    // is still falling is counted as well.
    const auto total = [&] {
        int sum = 0, cells = 0;
        for (double z = -2; z <= 2; ++z)
            for (double x = -2; x <= 2; ++x)
                for (double y = 1; y <= 3; ++y) {
                    const NodeRecord n = platform::read_node({x, y, z});
                    if (n.name == "test:water_source") sum += 8;
                    else if (n.name == "test:water_flowing") sum += n.param2;
                    else continue;
                    ++cells;
                }
        return std::pair{sum, cells};
    };
    rounds(30);
    const auto [sum, cells] = total();
    EXPECT_EQ(sum, 8);
    EXPECT_GE(cells, 5) << "spread out";
    EXPECT_EQ(at({0, 3, 0}), "air");
}

TEST_F(LiquidFlowTest, TheQueueOutlivesUnloadingAndARestart) {
    fill({0, 0, -1}, {24, 0, 1}, "test:stone");
    put({10, 1, 0}, "test:water_source");
    rounds(2);
    // The flow reaches the unloaded block's edge and waits there.
    server().map().unload_block({1, 0, 0});
    rounds(10);
    EXPECT_EQ(at({14, 1, 0}), "test:water_flowing 4");
    EXPECT_EQ(at({15, 1, 0}), "air");
    t_.restart();
    // The restarted server needs the budget and the node definitions again, and they are given
    // before the area is loaded and the stored queue goes on.
    engine::liquid_state(server()).budget.seconds = 10;
    define_plain("test:stone");
    define_liquid("water", 1, true);
    map().emerge_area({-16, -16, -16}, {31, 31, 31});
    rounds(20);
    // With the source at x 10 the level is 18 - x on this side, so 16 and 17 get 2 and 1 and 18
    // stays dry. The other way, x 3 is the seventh node and has level 1.
    EXPECT_EQ(at({16, 1, 0}), "test:water_flowing 2");
    EXPECT_EQ(at({17, 1, 0}), "test:water_flowing 1");
    EXPECT_EQ(at({18, 1, 0}), "air");
    EXPECT_EQ(at({3, 1, 0}), "test:water_flowing 1");
}

TEST_F(LiquidFlowTest, EachStepWorksAtMostItsBudgetOfCells) {
    auto& budget = engine::liquid_state(server()).budget;
    budget.cells = 10;
    fill({-10, 0, -10}, {10, 0, 10}, "test:stone");
    put({0, 1, 0}, "test:water_source");
    std::size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        rounds(1);
        most = std::max(most, engine::liquid_state(server()).last_step_cells);
    }
    // Equality checks both sides of the limit: no step went over 10 cells, and at least one used
    // them up.
    EXPECT_EQ(most, 10u);
    EXPECT_EQ(at({3, 1, 0}), "test:water_flowing 5") << "the rounds go on over later steps";
}

TEST(LiquidSettings, AreReadAtStartAndUnusableValuesReported) {
    frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(),
                                 {{"liquid_update", "0"}, {"liquid_step_cells", "12"}, {"liquid_step_ms", "lots"}});
    const engine::LiquidBudget& budget = engine::liquid_state(t.server()).budget;
    // An unusable value leaves the default of a fresh LiquidBudget in place and is logged, while
    // the usable 12 is taken.
    EXPECT_EQ(budget.round_seconds, engine::LiquidBudget{}.round_seconds);
    EXPECT_EQ(budget.cells, 12u);
    EXPECT_EQ(budget.seconds, engine::LiquidBudget{}.seconds);
    EXPECT_TRUE(t.server().log().contains("error", "setting liquid_update = \"0\" is not usable"));
    EXPECT_TRUE(t.server().log().contains("error", "setting liquid_step_ms = \"lots\" is not usable"));
}

}  // namespace
