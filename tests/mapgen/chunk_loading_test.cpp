/*
 * Drives a test server step by step and checks which map blocks are in memory, which are in the
 * database and which have been dropped. Blocks come in around online players during a step,
 * through load_near, or through emerge_area on a box. They leave during later steps once nobody
 * has been near for a while, or when another emerge needs room. The fixture owns a server on a
 * fresh world directory, and the tests read results back through the map, the chunk generator's
 * counter and the database. Several tests depend on exact chunk arithmetic: a chunk is 5 x 5 x 5 =
 * 125 blocks of 16 nodes a side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/active_area.hpp"
#include "engine/world/emerge.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mapgen/chunk_fixture.hpp"

namespace {

using namespace chunk_test;
using engine::BlockPos;
using platform::Position;

class ChunkLoading : public ::testing::Test {
protected:
    explicit ChunkLoading(std::vector<std::pair<std::string, std::string>> settings = {})
        : t_({terrain_module(callbacks_)}, frostvale_test::fresh_world_dir(), std::move(settings)) {}

    engine::Server& server() { return t_.server(); }
    engine::Map& map() { return server().map(); }

    // The position is set before the player goes online, so the first step after a join already
    // loads around the right place. The returned reference lets a test move the player later.
    engine::PlayerRecord& join(const std::string& name, const Position& at) {
        auto& player = server().objects().create_player(name);
        player.position = at;
        server().objects().set_online(player, true);
        return player;
    }
    // Advances in steps of 0.1 s. The small slack absorbs rounding: ten additions of 0.1 give
    // slightly less than 1, so run_for(1) would otherwise take an eleventh step.
    void run_for(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) server().step(0.1);
    }
    // Asks the database directly, so a block that is only in memory does not count as stored.
    bool stored(BlockPos bp) {
        return server().database().load_block(engine::block_key(bp)).status == engine::LoadStatus::ok;
    }

    // Declared before t_ because the constructor passes it to the module that t_ is built with.
    // Members are built in this order and destroyed in reverse, so it also outlives the server.
    CallbackCount callbacks_;
    frostvale_test::TestServer t_;
};

// A range of 1 means the player's block and its direct neighbours, 3 x 3 x 3 = 27 blocks, few
// enough to check one by one.
class ChunkLoadingInRangeOne : public ChunkLoading {
protected:
    ChunkLoadingInRangeOne() : ChunkLoading({{"active_block_range", "1"}}) {}
};

TEST_F(ChunkLoadingInRangeOne, BlocksAroundOnlinePlayersLoadEachStep) {
    join("ann", {100, 20, 100});  // block (6, 1, 6)
    EXPECT_TRUE(map().loaded_blocks().empty());
    server().step(0.1);
    // These are blocks 5 to 7 in x and z and 0 to 2 in y. Chunks begin at block -2 and are 5 wide,
    // so all 27 lie in the single chunk that spans 3 to 7 in x and z and -2 to 2 in y.
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(map().block({6 + dx, 1 + dy, 6 + dz}));
    EXPECT_TRUE(server().chunk_generator().is_generated(chunk_at(100, 20, 100)));
    EXPECT_FALSE(map().block({6, 1, 30}));
}

// Block (2, 2, 2) lies at a corner of its chunk: its range of 1 reaches into 8 chunks.
TEST_F(ChunkLoadingInRangeOne, AStepPastItsBudgetStartsNoMoreChunksAndTheNearestComeFirst) {
    // A budget of zero is used up by the first chunk of a step, which makes the number of chunks
    // per step exact on a machine of any speed.
    server().active_area().set_generation_budget(std::chrono::microseconds{0});
    join("ann", {40, 40, 40});
    const auto loaded_around = [&] {
        int n = 0;
        for (int z = 1; z <= 3; ++z)
            for (int y = 1; y <= 3; ++y)
                for (int x = 1; x <= 3; ++x) n += map().block({x, y, z}) != nullptr;
        return n;
    };
    // The faces at coordinate 1 lie in the player's own chunk, blocks -2 to 2, and each face at 3
    // lies in a chunk of its own. That makes 1 + 3 chunks, so four steps complete the faces while
    // the chunks across the edges and the corner still wait.
    const std::vector<BlockPos> faces = {{3, 2, 2}, {1, 2, 2}, {2, 3, 2}, {2, 1, 2}, {2, 2, 3}, {2, 2, 1}};
    for (std::uint64_t step = 1; step <= 8; ++step) {
        server().step(0.1);
        EXPECT_EQ(server().chunk_generator().chunks_generated(), step);  // one chunk, however long it took
        EXPECT_TRUE(map().block({2, 2, 2})) << step;
        if (step == 4) {
            for (const BlockPos& bp : faces) EXPECT_TRUE(map().block(bp)) << bp.x << " " << bp.y << " " << bp.z;
            EXPECT_FALSE(map().block({3, 3, 3}));
        }
        // Comparing the two conditions checks both directions: the 27 blocks are not complete
        // before step 8 and are complete at step 8.
        EXPECT_EQ(loaded_around() == 27, step == 8) << step;
    }
}

TEST_F(ChunkLoadingInRangeOne, LoadingNearAPointTakesEveryChunkAtOnce) {
    // The same zero budget that holds a step to one chunk must not hold back load_near, which has
    // to make all eight within the call.
    server().active_area().set_generation_budget(std::chrono::microseconds{0});
    server().active_area().load_near({40, 40, 40});
    EXPECT_EQ(server().chunk_generator().chunks_generated(), 8u);
    for (int z = 1; z <= 3; ++z)
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x) EXPECT_TRUE(map().block({x, y, z}));
}

TEST_F(ChunkLoading, FarBlocksAreSavedAndUnloadedOnceNobodyCameNearForAMinute) {
    auto& ann = join("ann", {0, 20, 0});
    server().step(0.1);
    const Position changed{3, 21, 3};
    // A change to look for at the end, after the block has been unloaded and loaded again.
    platform::write_node(changed, {"base:clay"});
    const BlockPos home = engine::block_containing({3, 21, 3});

    ann.position = {4000, 20, 0};
    // The time away is split in two: after 30 s the block must still be held, and after 62 s it
    // must be gone, just past the minute.
    run_for(30);
    EXPECT_TRUE(map().block(home));
    run_for(32);
    EXPECT_FALSE(map().block(home));
    EXPECT_TRUE(map().block(engine::block_containing({4000, 20, 0})));
    EXPECT_TRUE(stored(home));

    ann.position = {0, 20, 0};
    server().step(0.1);
    EXPECT_EQ(platform::read_node(changed).name, "base:clay");
}

TEST_F(ChunkLoading, AnEmergedBoxStaysLoadedForAMinuteWithNobodyNear) {
    // No player joins in this test, so the emerge alone is what keeps the blocks. The box reaches
    // over blocks -13 and -12 in x, which belong to two different chunks.
    ASSERT_FALSE(engine::emerge_area(server(), {-200, 0, 0}, {-190, 40, 10}).refused);
    const BlockPos corner = engine::block_containing({-200, 40, 10});
    run_for(59);
    EXPECT_TRUE(map().block(corner));
    run_for(3);  // the chunk's other blocks were first seen a step later
    EXPECT_FALSE(map().block(corner));
    EXPECT_TRUE(map().loaded_blocks().empty());
}

TEST_F(ChunkLoading, FarBlocksLeaveAFewHundredAStep) {
    for (int k = 0; k < 4; ++k) ASSERT_FALSE(engine::emerge_area(server(), {k * 80.0, 0, 0}, {k * 80.0, 0, 0}).refused);
    // Stops half a second before the keep time ends, so the 4 x 125 = 500 blocks are all still
    // loaded and the loop below sees the unloading from its start.
    run_for(engine::ActiveArea::keep_seconds - 0.5);
    ASSERT_EQ(map().loaded_blocks().size(), 500u);
    std::vector<std::size_t> left;  // blocks unloaded by each step
    // The limit of 30 steps makes a map that does not empty fail the check below instead of
    // looping without end.
    for (int i = 0; i < 30 && !map().loaded_blocks().empty(); ++i) {
        const std::size_t before = map().loaded_blocks().size();
        server().step(0.1);
        if (const std::size_t after = map().loaded_blocks().size(); after < before) left.push_back(before - after);
    }
    EXPECT_TRUE(map().loaded_blocks().empty());
    // More than one entry shows that the 500 blocks did not all go in the same step.
    EXPECT_GT(left.size(), 1u);
    for (std::size_t n : left) EXPECT_LE(n, engine::ActiveArea::max_unloaded_per_step);
    EXPECT_TRUE(stored({0, 0, 0}));
}

TEST_F(ChunkLoading, EmergeRefusesBoxesItCannotLoad) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Position a, b;
    };
    for (const Case& c : {Case{"not a number", {nan, 0, 0}, {10, 10, 10}},
                          Case{"infinite", {0, 0, 0}, {std::numeric_limits<double>::infinity(), 0, 0}},
                          Case{"too large", {-5000, -100, -5000}, {5000, 100, 5000}},
                          // few blocks, but their chunks hold 375 * 125 blocks
                          Case{"touching too many chunks", {0, -15000, 0}, {0, 15000, 0}}}) {
        // The tall box is one block wide but 30000 / 16 = 1875 blocks high, or about 375 chunks,
        // so the refusal has to count whole chunks and not just the blocks of the box.
        EXPECT_TRUE(engine::emerge_area(server(), c.a, c.b).refused) << c.what;
    }
    // A refused box leaves nothing behind, not even a part of it.
    EXPECT_TRUE(map().loaded_blocks().empty());
    EXPECT_FALSE(engine::emerge_area(server(), {1e9, 0, 0}, {1e9, 0, 0}).refused);  // clamped to the world's edge
    EXPECT_TRUE(map().block(engine::block_containing({engine::map_limit, 0, 0})));
}

// Without steps nothing unloads by time: emerges alone must not fill the memory.
TEST_F(ChunkLoading, EmergesKeepTheLoadedTotalBoundedAndReleaseTheOldestSavedFirst) {
    const Position first{0, 0, 0};
    ASSERT_FALSE(engine::emerge_area(server(), first, first).refused);
    platform::write_node(first, {"base:clay"});
    // Each emerge of a single node brings in a whole chunk of 125 blocks, so this many go past the
    // bound by a few chunks and force the oldest ones out.
    const std::int64_t chunks = engine::ActiveArea::max_held_blocks / 125 + 4;
    for (std::int64_t k = 1; k <= chunks; ++k) {
        const Position p{double(k * 80), 0, 0};
        ASSERT_FALSE(engine::emerge_area(server(), p, p).refused) << k;
        ASSERT_LE(std::int64_t(map().loaded_blocks().size()), engine::ActiveArea::max_held_blocks) << k;
    }
    const Position last{double(chunks * 80), 0, 0};
    EXPECT_TRUE(map().is_loaded(engine::NodePos{int(last.x), 0, 0}));
    EXPECT_FALSE(map().block({0, 0, 0}));
    ASSERT_TRUE(stored({0, 0, 0}));
    // Index 0 is the lowest corner of the block, node (0, 0, 0), where the clay was written before
    // the block was released.
    EXPECT_EQ(map().load_block({0, 0, 0})->content[0], server().registry().content_id("base:clay"));
}

TEST_F(ChunkLoading, BlocksNearPlayersAreNeverReleasedForAnEmerge) {
    join("ann", {0, 0, 0});
    server().step(0.1);
    // The loop runs from 2, which gives max_held_blocks / 125 + 1 emerges. They pass the bound
    // without help from the blocks around the player, so something has to be released.
    const std::int64_t chunks = engine::ActiveArea::max_held_blocks / 125 + 2;
    for (std::int64_t k = 2; k <= chunks; ++k) {
        const Position p{double(k * 80), 0, 0};
        ASSERT_FALSE(engine::emerge_area(server(), p, p).refused) << k;
    }
    // These were loaded before the emerged chunks and would be the first to go by age alone; being
    // near a player has to keep them.
    for (int x = -2; x <= 2; ++x) EXPECT_TRUE(map().block({x, 0, 0})) << x;
}

TEST(ChunkLoadingWithoutStorage, AnEmergePastTheBoundIsRefusedAndReleasesNothing) {
    CallbackCount callbacks;
    engine::ServerConfig config;
    config.world_dir = frostvale_test::fresh_world_dir();
    config.storage = false;
    config.modules = {terrain_module(callbacks)};
    engine::Server server(std::move(config));
    engine::ServerScope scope(server);
    server.load_modules();
    std::int64_t k = 0;
    std::optional<std::string> refused;
    // k is raised inside the call, so after the loop it is the number of the refused emerge. The
    // limit of 1000 ends the loop if none is refused.
    while (!refused && k < 1000) {
        const Position p{double(++k * 80), 0, 0};
        refused = engine::emerge_area(server, p, p).refused;
    }
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("without storage"), std::string::npos) << *refused;
    // The k - 1 accepted emerges still hold 125 blocks each: the refused one added nothing, and
    // nothing was released for it, since without storage a released block could not be read back.
    EXPECT_EQ(std::int64_t(server.map().loaded_blocks().size()), (k - 1) * 125);
    EXPECT_TRUE(server.map().block(engine::block_containing({80, 0, 0})));
}

TEST_F(ChunkLoading, AnEmergeNamesTheStoredBlocksItCannotRead) {
    const BlockPos bad{2, 0, 1};
    // Stored before the emerge, so that the emerge finds this text in place of a block.
    ASSERT_TRUE(server().database().save_blocks({{engine::block_key(bad), "not a block"}}));
    // The box covers blocks 0 to 2 in x, 0 in y and 0 to 1 in z, which puts the bad block in its
    // far corner.
    const engine::EmergeResult result = engine::emerge_area(server(), {0, 0, 0}, {47, 15, 31});
    ASSERT_FALSE(result.refused);
    EXPECT_EQ(result.unreadable, std::vector<BlockPos>{bad});
    // The unreadable block stays out of the map and is not replaced by generated land, while its
    // neighbour loads as usual.
    EXPECT_FALSE(map().block(bad));
    EXPECT_TRUE(map().block({1, 0, 1}));
}

TEST_F(ChunkLoading, APeriodicSaveIsSpreadOverTheStepsOfItsInterval) {
    for (int k = 0; k < 8; ++k) ASSERT_FALSE(engine::emerge_area(server(), {k * 80.0, 0, 0}, {k * 80.0, 0, 0}).refused);
    const std::size_t changed = map().dirty_blocks().size();
    ASSERT_EQ(changed, 8u * 125);
    std::vector<std::size_t> written;  // per step
    // Runs for two intervals, because a save starts after the first one and is spread over the
    // second.
    for (double t = 0; t < 2 * engine::ActiveArea::save_interval; t += 0.1) {
        const std::size_t before = map().dirty_blocks().size();
        server().step(0.1);
        if (const std::size_t after = map().dirty_blocks().size(); after < before) written.push_back(before - after);
    }
    EXPECT_TRUE(map().dirty_blocks().empty());
    // An equal share in each step before the next save starts.
    const auto steps = static_cast<std::size_t>(engine::ActiveArea::save_interval / 0.1 + 0.5);
    // The division rounds up, so the last few blocks are not left over: 1000 blocks over 53 steps
    // would give 19 a step, not 18. A small save still writes at least min_saved_per_step.
    const std::size_t share = std::max(engine::ActiveArea::min_saved_per_step, (changed + steps - 1) / steps);
    EXPECT_GE(written.size(), changed / share);
    for (std::size_t n : written) EXPECT_LE(n, share);
    EXPECT_TRUE(stored({0, 0, 0}));
}

TEST_F(ChunkLoading, ChangedBlocksAreWrittenEveryFewSeconds) {
    ASSERT_FALSE(engine::emerge_area(server(), {0, 0, 0}, {0, 0, 0}).refused);
    // The save that starts after an interval is written within the next.
    run_for(2 * engine::ActiveArea::save_interval);
    const BlockPos bp{0, 0, 0};
    EXPECT_TRUE(stored(bp));
    EXPECT_TRUE(map().dirty_blocks().empty());
}

TEST(ChunkLoadingSettings, AnUnusableRangeIsReportedAndTheDefaultUsed) {
    // A negative number, a word, a number above the accepted range and a fraction; each must give
    // both the default and an error in the log.
    for (const char* text : {"-1", "abc", "17", "2.5"}) {
        frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(), {{"active_block_range", text}});
        EXPECT_EQ(t.server().active_area().range(), engine::ActiveArea::default_range) << text;
        EXPECT_TRUE(t.server().log().contains("error", "active_block_range")) << text;
    }
    // Zero is a usable range and must not be taken for a missing setting.
    frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(), {{"active_block_range", "0"}});
    EXPECT_EQ(t.server().active_area().range(), 0);
}

}  // namespace
