/*
 * Exercises bulk edits through a voxel buffer: load a region, take its content ids, change them,
 * hand them back and commit. Loading widens the region to whole blocks, so tests build their index
 * area from the returned corners, not from the ones they asked for. Changed ids reach the map only
 * at commit, which compares cells with the map, skips ignore cells and unloaded blocks, and runs
 * no node callbacks. Other tests cover cell numbering, light computed inside a buffer and loading
 * boxes directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/content/content_ids.hpp"
#include "platform/node_metadata.hpp"
#include "tests/map/map_fixture.hpp"

using platform::Position;

namespace {

class VoxelBufferTest : public frostvale_test::MapFixture {};

TEST(BoxIndexer, NumbersCellsXFastestFromOne) {
    const auto area = platform::make_voxel_area({-1, -1, -1}, {1, 1, 1});
    struct Case {
        int x, y, z;
        std::int64_t number;
    };
    // In a 3x3x3 box a step in x adds 1, in y 3 and in z 9, counted from 1. The far corner is 1 +
    // 2 + 2*3 + 2*9 = 27.
    for (const Case& c :
         {Case{-1, -1, -1, 1}, Case{0, -1, -1, 2}, Case{-1, 0, -1, 4}, Case{-1, -1, 0, 10}, Case{1, 1, 1, 27}}) {
        EXPECT_EQ(platform::area_index(area, c.x, c.y, c.z), c.number) << c.x << "," << c.y << "," << c.z;
    }
    EXPECT_TRUE(platform::area_contains(area, 1, -1, 0));
    EXPECT_FALSE(platform::area_contains(area, 2, 0, 0));
    // -1.5 lies below the minimum of -1 and is outside, although rounding to the nearest node
    // would bring it to -1.
    EXPECT_FALSE(platform::area_contains(area, 0, 0, -1.5));
}

TEST_F(VoxelBufferTest, LoadCoversWholeBlocksAndUnloadedSpaceReadsIgnore) {
    platform::VoxelBuffer buffer = platform::open_voxel_buffer();
    // x 10..56 spans blocks 0..3, but block 3 (x 48..63) lies past the loaded map chunk.
    const auto [lo, hi] = platform::load_region(buffer, {56, 5, 1}, {10, 3, 2});
    EXPECT_EQ(lo, (Position{0, 0, 0}));
    EXPECT_EQ(hi, (Position{63, 15, 15}));
    const auto area = platform::make_voxel_area(lo, hi);
    const auto ids = platform::get_content_ids(buffer);
    ASSERT_EQ(ids.size(), area.volume());
    // x 47 is the last loaded column and 48 the first unloaded one. The buffer still has cells for
    // both.
    EXPECT_EQ(ids[area.index(47, 0, 0)], engine::content_air);
    EXPECT_EQ(ids[area.index(48, 0, 0)], engine::content_ignore);
}

TEST_F(VoxelBufferTest, CommitWritesChangesButNeverIgnoreAndRunsNoCallbacks) {
    int callbacks = 0;
    platform::NodeDef def;
    def.on_created = [&](const Position&) { ++callbacks; };
    def.on_removing = [&](const Position&) { ++callbacks; };
    platform::define_node("t:stone", def);
    platform::write_node({5, 5, 5}, {"t:stone"});
    platform::write_node({6, 5, 5}, {"t:stone"});
    // The two setup writes ran on_created; resetting the count leaves only what the commit itself
    // might trigger.
    callbacks = 0;

    platform::VoxelBuffer buffer;
    const auto [lo, hi] = platform::load_region(buffer, {0, 0, 0}, {20, 5, 5});
    const auto area = platform::make_voxel_area(lo, hi);
    auto ids = platform::get_content_ids(buffer);
    const auto stone = platform::node_content_id("t:stone");
    const auto dirt = platform::node_content_id("t:dirt");
    ids[area.index(1, 1, 1)] = stone;                   // air -> stone
    // An ignore cell means "leave the map as it is", so the commit must pass over it and not store
    // ignore.
    ids[area.index(5, 5, 5)] = engine::content_ignore;  // stays stone
    ids[area.index(6, 5, 5)] = dirt;                    // stone -> dirt
    ids[area.index(20, 1, 1)] = stone;                  // in the second block
    // Hands the edited list back to the buffer. Without this the commit would know nothing of the
    // edits, and even with it the map stays unchanged until then.
    platform::set_content_ids(buffer, ids);
    EXPECT_EQ(name_at({1, 1, 1}), "air") << "staging alone writes nothing";
    platform::commit_region(buffer);

    EXPECT_EQ(name_at({1, 1, 1}), "t:stone");
    EXPECT_EQ(name_at({5, 5, 5}), "t:stone");
    EXPECT_EQ(name_at({6, 5, 5}), "t:dirt");
    EXPECT_EQ(name_at({20, 1, 1}), "t:stone");
    EXPECT_EQ(name_at({2, 1, 1}), "air");
    EXPECT_EQ(callbacks, 0);

    // A second load sees the committed world.
    platform::VoxelBuffer again;
    // The old corners already lie on block edges, so this load covers the same box and the earlier
    // area still gives the right cell numbers.
    platform::load_region(again, lo, hi);
    const auto seen = platform::get_content_ids(again);
    EXPECT_EQ(seen[area.index(5, 5, 5)], stone);
    EXPECT_EQ(seen[area.index(6, 5, 5)], dirt);
}

TEST_F(VoxelBufferTest, CommitKeepsMetaOfUnchangedCellsAndDropsItWhereContentChanges) {
    platform::write_node({1, 0, 0}, {"t:chest"});
    platform::write_node({2, 0, 0}, {"t:chest"});
    platform::set_text(platform::node_meta({1, 0, 0}), "owner", "ann");
    platform::set_text(platform::node_meta({2, 0, 0}), "owner", "bob");
    platform::start_node_timer({2, 0, 0}, 1);

    platform::VoxelBuffer buffer;
    const auto [lo, hi] = platform::load_region(buffer, {0, 0, 0}, {3, 0, 0});
    const auto area = platform::make_voxel_area(lo, hi);
    auto ids = platform::get_content_ids(buffer);
    // Only this cell gets different content. The chest at x 1 is committed with the id it already
    // has, which is why its owner text must survive.
    ids[area.index(2, 0, 0)] = platform::node_content_id("t:stone");
    platform::set_content_ids(buffer, ids);
    platform::commit_region(buffer);

    EXPECT_EQ(platform::get_text(platform::node_meta({1, 0, 0}), "owner"), "ann");
    EXPECT_EQ(platform::get_text(platform::node_meta({2, 0, 0}), "owner"), "");
    EXPECT_EQ(map().timer({2, 0, 0}), nullptr);
}

TEST_F(VoxelBufferTest, CommitMarksAndLogsOnlyTheBlocksItChangesAndSkipsUnloadedOnes) {
    // Blocks x -1..1, z 0..1 in one buffer; block (0,0,0) unloads before the commit.
    platform::VoxelBuffer buffer;
    // Takes in six blocks: three along x and two along z. Those at z 1 are never edited and serve
    // as the control group.
    const auto [lo, hi] = platform::load_region(buffer, {-16, 0, 0}, {31, 15, 31});
    const auto area = platform::make_voxel_area(lo, hi);
    auto ids = platform::get_content_ids(buffer);
    const auto stone = platform::node_content_id("t:stone");
    ids[area.index(-1, 15, 15)] = stone;  // block -1: its last row, at the edge of block 0
    ids[area.index(16, 0, 0)] = stone;    // block 1: its first row, at the edge of block 0
    // A second changed row in block 1, so its content version must rise by 2 while block -1, with
    // one changed row, rises by 1.
    ids[area.index(31, 3, 0)] = stone;    // block 1: a second row, at the buffer's edge
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ids[area.index(x, y, z)] = stone;  // block 0
    // Written after the load, so the buffer's own copy of this cell still says air. Staging the
    // chest below matches the live map, and "bob" survives only if the commit compares with the
    // map and not with what was loaded.
    platform::write_node({17, 0, 0}, {"t:chest"});
    platform::set_text(platform::node_meta({16, 0, 0}), "owner", "ann");
    platform::set_text(platform::node_meta({17, 0, 0}), "owner", "bob");
    ids[area.index(17, 0, 0)] = platform::node_content_id("t:chest");
    platform::set_content_ids(buffer, ids);

    // Unloading between load and commit leaves 4096 staged stones without a block to go to. The
    // rows on both sides of the gap must still be written.
    map().unload_block({0, 0, 0});
    std::map<engine::BlockPos, std::uint64_t> versions;
    for (const engine::BlockPos bp : {engine::BlockPos{-1, 0, 0}, engine::BlockPos{1, 0, 0}, engine::BlockPos{-1, 0, 1},
                                      engine::BlockPos{1, 0, 1}}) {
        // The setup writes touched block 1, so the dirty flags are reset and the versions noted
        // just before the commit.
        map().block(bp)->dirty = false;
        versions[bp] = map().block(bp)->content_version;
    }
    // Empties the change log of what setup put there; the result is not needed.
    map().take_changed_blocks();
    platform::commit_region(buffer);

    EXPECT_EQ(map().block({0, 0, 0}), nullptr) << "an unloaded block is not written";
    EXPECT_EQ(name_at({-1, 15, 15}), "t:stone");
    EXPECT_EQ(name_at({16, 0, 0}), "t:stone");
    EXPECT_EQ(name_at({31, 3, 0}), "t:stone");
    EXPECT_EQ(platform::get_text(platform::node_meta({16, 0, 0}), "owner"), "");
    EXPECT_EQ(platform::get_text(platform::node_meta({17, 0, 0}), "owner"), "bob");
    // Content versions move once per changed row; blocks are logged as the rows meet them.
    EXPECT_EQ(map().block({-1, 0, 0})->content_version, (versions[{-1, 0, 0}] + 1));
    EXPECT_EQ(map().block({1, 0, 0})->content_version, (versions[{1, 0, 0}] + 2));
    EXPECT_TRUE(map().block({-1, 0, 0})->dirty);
    EXPECT_TRUE(map().block({1, 0, 0})->dirty);
    for (const engine::BlockPos bp : {engine::BlockPos{-1, 0, 1}, engine::BlockPos{1, 0, 1}}) {
        EXPECT_FALSE(map().block(bp)->dirty);
        EXPECT_EQ(map().block(bp)->content_version, versions[bp]);
    }
    // Rows are visited with z outermost, then y. Block 1 changes at y 0, z 0 and block -1 only at
    // y 15, z 15, so block 1 is logged first. Its second row adds no second entry.
    EXPECT_EQ(map().take_changed_blocks(), (std::vector<engine::BlockPos>{{1, 0, 0}, {-1, 0, 0}}));
}

TEST_F(VoxelBufferTest, ContentListOfAnotherSizeIsRefused) {
    platform::VoxelBuffer buffer;
    platform::load_region(buffer, {0, 0, 0}, {1, 1, 1});
    // Ten ids cannot fill the 4096 cells of the loaded block. The whole list is turned down, so
    // the buffer keeps its size and the commit changes nothing.
    platform::set_content_ids(buffer, platform::ContentList(std::vector<platform::ContentId>(10, 5)));
    platform::commit_region(buffer);
    EXPECT_EQ(name_at({0, 0, 0}), "air");
    EXPECT_EQ(platform::get_content_ids(buffer).size(), 16 * 16 * 16);
}

TEST_F(VoxelBufferTest, ComputedLightFallsFromTheSkyAndSpreadsFromSources) {
    define_plain("t:stone");
    platform::NodeDef torch;
    torch.light_source = 13;
    torch.param1_mode = "light";
    torch.passes_sunlight = true;
    platform::define_node("t:torch", torch);

    platform::VoxelBuffer buffer;
    const auto [lo, hi] = platform::load_region(buffer, {0, 0, 0}, {15, 15, 15});
    const auto area = platform::make_voxel_area(lo, hi);
    auto ids = platform::get_content_ids(buffer);
    // A stone roof at y 10 over the whole block, a torch below it.
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) ids[area.index(x, 10, z)] = platform::node_content_id("t:stone");
    ids[area.index(8, 5, 8)] = platform::node_content_id("t:torch");
    platform::set_content_ids(buffer, ids);
    // Starts day and night light from zero, so the values checked below come from the computation
    // and not from what was loaded.
    platform::set_region_light(buffer, {0, 0});
    platform::compute_region_light(buffer);
    // area.index counts from 1 while param1 is indexed from 0, hence the - 1. Day light sits in
    // the low four bits and night light in the high four.
    auto day = [&](int x, int y, int z) { return buffer.param1[area.index(x, y, z) - 1] & 15; };
    auto night = [&](int x, int y, int z) { return buffer.param1[area.index(x, y, z) - 1] >> 4; };

    EXPECT_EQ(day(0, 15, 0), 15);
    EXPECT_EQ(night(0, 15, 0), 0);
    EXPECT_EQ(day(0, 10, 0), 0) << "stone lets no light in";
    // Light drops by 1 per step from the torch: two nodes away gives 13 - 2 = 11, three nodes down
    // gives 10. Day equals 13 here, not 15, because the roof shuts out the sky.
    EXPECT_EQ(day(8, 5, 8), 13);
    EXPECT_EQ(night(8, 5, 8), 13);
    EXPECT_EQ(day(10, 5, 8), 11);
    EXPECT_EQ(night(8, 2, 8), 10);

    platform::commit_region(buffer);
    EXPECT_EQ(platform::read_node({10, 5, 8}).param1, 11 | (11 << 4)) << "commit stores the light";
}

TEST_F(VoxelBufferTest, LoadBoxesLoadsEveryBoxOrSaysWhyNot) {
    const auto loaded = [](const Position& p) { return platform::read_node_if_loaded(p).has_value(); };
    ASSERT_FALSE(loaded({200, 0, 0}));
    // An empty result means success. The first box has its x corners in descending order and the
    // second is a single node; both must load.
    EXPECT_EQ(platform::load_boxes({{{200, 0, 0}, {170, 3, 3}}, {{-900, 5, 5}, {-900, 5, 5}}}), std::nullopt);
    for (const Position& p : {Position{200, 0, 0}, Position{170, 3, 3}, Position{-900, 5, 5}}) EXPECT_TRUE(loaded(p));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Position a, b;
    };
    // The last box would need 626 * 14 * 626 blocks, over five million.
    for (const Case& c :
         {Case{"past the edge", {30990, 0, 0}, {31001, 0, 0}}, Case{"not a number", {nan, 0, 0}, {0, 0, 0}},
          Case{"too many blocks", {-5000, -100, -5000}, {5000, 100, 5000}}}) {
        EXPECT_NE(platform::load_boxes({{c.a, c.b}}), std::nullopt) << c.what;
    }
    // The box reaching past the edge is refused before loading starts, so even its part inside the
    // world stays unloaded.
    EXPECT_FALSE(loaded({30990, 0, 0}));
}

}  // namespace
