// The light kept up to date change by change must equal the light computed afresh.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/light/light.hpp"
#include "engine/light/sky_light.hpp"
#include "tests/light/light_fixture.hpp"

namespace {

using engine::NodePos;
using frostvale_test::LightFixture;

class LightUpdatesTest : public LightFixture {
protected:
    // Random single-node writes of every light behaviour, dense enough for caves and overhangs.
    void scatter_nodes(std::uint64_t seed, int count) {
        std::mt19937_64 rng(seed);
        const char* names[] = {"t:stone", "t:stone", "t:stone", "t:glass", "t:leaves", "t:torch", "t:lamp", "air"};
        std::uniform_int_distribution<int> coord(lo + 2, hi - 2), pick(0, 7);
        for (int i = 0; i < count; ++i) put(coord(rng), coord(rng), coord(rng), names[pick(rng)]);
    }

    // Light computed afresh over a buffer of the box, compared with the world's node by node.
    // Answers the number of differing nodes that let light in, and reports the first.
    int differences_from_fresh(NodePos a, NodePos b) {
        platform::VoxelBuffer buffer;
        const auto [min_edge, max_edge] = platform::load_region(buffer, to_pos(a), to_pos(b));
        platform::set_region_light(buffer, {0, 0});
        platform::compute_region_light(buffer);
        const auto area = platform::make_voxel_area(min_edge, max_edge);
        int differing = 0;
        for (int z = int(min_edge.z); z <= int(max_edge.z); ++z)
            for (int y = int(min_edge.y); y <= int(max_edge.y); ++y)
                for (int x = int(min_edge.x); x <= int(max_edge.x); ++x) {
                    const auto node = platform::read_node({double(x), double(y), double(z)});
                    if (node.name == "t:stone" || node.name == "t:lamp") continue;
                    const int fresh = buffer.param1[area.index(x, y, z) - 1];
                    if (fresh == node.param1) continue;
                    if (differing++ == 0)
                        ADD_FAILURE() << "at " << x << "," << y << "," << z << " (" << node.name << ") the world has "
                                      << int(node.param1) << ", fresh light " << fresh;
                }
        return differing;
    }

    const NodePos all_lo{lo, lo, lo}, all_hi{hi, hi, hi};
};

TEST_F(LightUpdatesTest, NodeByNodeChangesEndAsFreshLight) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        scatter_nodes(seed, 3000);
        EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0) << "seed " << seed;
    }
}

TEST_F(LightUpdatesTest, ChangesToBlocksThatArrivedUnlitWaitAndEndAsFreshLight) {
    // The fixture's blocks arrived without light: node writes and buffer commits into them run
    // no light job; the light computed when it is first read is right all the same.
    scatter_nodes(4, 3000);
    fill({-8, 20, -8}, {8, 20, 8}, "t:stone");
    fill({0, -10, 0}, {3, -7, 3}, "t:torch");
    platform::write_node({1, 1, 1}, {"air", 0xff, 0});  // light a node cannot have had
    EXPECT_EQ(engine::last_light_stats(server()).lit, 0u);
    EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0);
    EXPECT_GT(engine::last_light_stats(server()).lit, 0u);
    // Once lit, a block's changes are relit as they come.
    put(0, 0, 0, "t:torch");
    EXPECT_LT(engine::last_light_stats(server()).blocks, 27u);
    EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0);
}

TEST_F(LightUpdatesTest, BufferLightCountsTheWorldAroundIt) {
    scatter_nodes(7, 3000);
    // One block in the middle, and a column of blocks: light flows in across every face.
    EXPECT_EQ(differences_from_fresh({0, 0, 0}, {15, 15, 15}), 0);
    EXPECT_EQ(differences_from_fresh({-16, -16, 0}, {-1, 31, 15}), 0);
}

TEST_F(LightUpdatesTest, CommittedBuffersKeepTheWorldsLightInOrder) {
    scatter_nodes(11, 2000);
    // A commit that changes content in scattered nodes and in whole blocks, with light
    // that the game zeroed and never recomputed: the world's light must come out right.
    platform::VoxelBuffer buffer;
    const auto [min_edge, max_edge] = platform::load_region(buffer, {-16, -16, -16}, {31, 15, 31});
    const auto area = platform::make_voxel_area(min_edge, max_edge);
    auto ids = platform::get_content_ids(buffer);
    std::mt19937_64 rng(5);
    const platform::ContentId choices[] = {platform::node_content_id("t:stone"), platform::node_content_id("air"),
                                           platform::node_content_id("t:torch"), platform::node_content_id("t:leaves")};
    for (int i = 0; i < 3000; ++i) ids[1 + std::int64_t(rng() % ids.size())] = choices[rng() % 4];
    for (int z = 16; z <= 31; ++z)
        for (int y = 0; y <= 15; ++y)
            for (int x = 16; x <= 31; ++x) ids[area.index(x, y, z)] = choices[(x + z) % 3 == 0 ? 0 : 1];
    platform::set_content_ids(buffer, ids);
    platform::set_region_light(buffer, {0, 0});
    platform::commit_region(buffer);
    EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0);

    // The usual pass: recompute, then commit.
    platform::load_region(buffer, {-16, 0, -16}, {15, 15, 15});
    ids = platform::get_content_ids(buffer);
    for (int i = 0; i < 500; ++i) ids[1 + std::int64_t(rng() % ids.size())] = choices[rng() % 4];
    platform::set_content_ids(buffer, ids);
    platform::set_region_light(buffer, {0, 0});
    platform::compute_region_light(buffer);
    platform::commit_region(buffer);
    EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0);
}

TEST_F(LightUpdatesTest, PlacingALightSourceRelightsOnlyItsReach) {
    light(0, 0, 0);  // the world's first light
    const std::size_t reach = 15 * 15 * 15;
    put(0, 5, 0, "t:torch");
    const auto placed = engine::last_light_stats(server());
    EXPECT_GT(placed.lit, 0u);
    EXPECT_LT(placed.lit + placed.darkened, reach);
    put(0, 5, 0, "air");
    const auto removed = engine::last_light_stats(server());
    EXPECT_GT(removed.darkened, 0u);
    EXPECT_LT(removed.lit + removed.darkened, reach);
}

TEST_F(LightUpdatesTest, ABlockArrivingAboveShadesTheBlocksBelow) {
    // Nothing loaded over y 31 yet: open sky. Then a block arrives whose lowest layer is stone.
    EXPECT_EQ(light(0, hi, 0), 15);
    engine::MapBlock& roof = map().create_block({0, 2, 0});
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) roof.content[x + 256 * z] = platform::node_content_id("t:stone");
    EXPECT_EQ(light(8, hi, 8), 7) << "8 nodes in from the roof's edge";
    EXPECT_EQ(light(8, 33, 8), 15) << "on the roof";
    EXPECT_EQ(light(-1, hi, 8), 15) << "beside the roof";
    EXPECT_EQ(differences_from_fresh(all_lo, {hi, 47, hi}), 0);
}

TEST_F(LightUpdatesTest, AnUnlitBlockArrivingWithLightSourcesLightsAroundIt) {
    // The arriving block's lowest layer is stone with a glowing solid node in it; a torch sits
    // higher up, in the open.
    engine::MapBlock& roof = map().create_block({0, 2, 0});
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) roof.content[x + 256 * z] = platform::node_content_id("t:stone");
    roof.content[8 + 256 * 8] = platform::node_content_id("t:lamp");
    roof.content[3 + 16 * 5 + 256 * 3] = platform::node_content_id("t:torch");
    EXPECT_EQ(light(8, hi, 8, midnight), 7) << "just below the lamp";
    EXPECT_EQ(light(3, 37, 3, midnight), 13) << "the torch";
    EXPECT_EQ(light(3, 37, 6, midnight), 10);
    EXPECT_EQ(differences_from_fresh(all_lo, {hi, 47, hi}), 0);
}

TEST_F(LightUpdatesTest, LightIsTheSameAfterARestart) {
    sealed_room({-10, -10, -10}, {10, 10, 10});
    put(0, 0, 0, "t:torch");
    fill({-4, 20, -4}, {4, 20, 4}, "t:stone");
    const int in_room = light(4, 0, 0), under_roof = light(0, 19, 0, midnight);

    t_.restart(frostvale_test::light_modules());
    EXPECT_FALSE(platform::node_light({4, 0, 0}).has_value()) << "nothing loaded yet";
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) ASSERT_NE(map().load_block({x, y, z}), nullptr);
    EXPECT_EQ(light(4, 0, 0), in_room);
    EXPECT_EQ(light(0, 19, 0, midnight), under_roof);
    EXPECT_EQ(differences_from_fresh(all_lo, all_hi), 0);
}

}  // namespace
