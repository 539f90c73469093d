/*
 * Tests ore placement in its two stages: resolve_ore checks a definition and turns its names and
 * flags into a ResolvedOre, and scatter_ores writes clusters of such ores into the content and
 * param2 arrays of one chunk. No server or map is needed, since a small name lookup and a chunk
 * full of stone take their place. Placement is random but follows the seed passed in, so the tests
 * compare counts with expected densities and require equal chunks for equal seeds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/mapgen/ore_scatter.hpp"
#include "tests/mapgen/test_roles.hpp"

namespace {

using namespace engine::mapgen;
using namespace mapgen_test;
using platform::ContentId;

// Knows just the two names that coal_def uses; any other name gives ignore.
ContentId id_of(std::string_view name) {
    if (name == "default:stone") return stone;
    if (name == "default:stone_with_coal") return coal;
    return ignore;
}

// A valid definition from which each case changes what it tests. It asks for one cluster of 8 ore
// nodes per 512 nodes of space, with a cluster size of 3.
platform::OreDef coal_def() {
    platform::OreDef d;
    d.ore = "default:stone_with_coal";
    d.wherein = "default:stone";
    d.cluster_scarcity = 512;
    d.cluster_ore_count = 8;
    d.cluster_size = 3;
    d.height_min = -31000;
    d.height_max = 64;
    return d;
}

// Builds the resolved form directly, so the scatter tests do not depend on resolve_ore. The values
// are given in the order of the struct's fields, the last one being ore_param2.
ResolvedOre coal_ore(int lo, int hi, bool mirrored = false, int scarcity = 512) {
    ResolvedOre o{coal, stone, scarcity, 8, 3, lo, hi, mirrored, 0};
    return o;
}

// One chunk of 80 x 80 x 80 = 512000 nodes. content and param2 share the index that area computes,
// so they must keep the same size and order.
struct Fill {
    ChunkArea area = ChunkArea::containing({0, 0, 0});  // -32..47
    std::vector<ContentId> content = std::vector<ContentId>(ChunkArea::volume, stone);
    std::vector<std::uint8_t> param2 = std::vector<std::uint8_t>(ChunkArea::volume, 0);

    std::size_t count(ContentId id) const { return std::size_t(std::count(content.begin(), content.end(), id)); }
};

TEST(ResolveOre, ChecksTheDefinitionAndReadsItsFlags) {
    const auto resolved = resolve_ore(coal_def(), id_of);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->ore, coal);
    EXPECT_EQ(resolved->wherein, stone);
    EXPECT_FALSE(resolved->mirrored);

    struct Case {
        void (*edit)(platform::OreDef&);
        bool valid;
    };
    // Each case makes a single edit to a valid definition. param2 is held in a byte, so 256 is
    // refused, while 128 is accepted although it would not fit a signed byte.
    const Case cases[] = {
        {[](platform::OreDef& d) { d.cluster_scarcity = 0; }, false},
        {[](platform::OreDef& d) { d.cluster_ore_count = -1; }, false},
        {[](platform::OreDef& d) { d.cluster_size = 0; }, false},
        {[](platform::OreDef& d) { d.height_min = 10, d.height_max = 9; }, false},
        {[](platform::OreDef& d) { d.ore_param2 = 256; }, false},
        {[](platform::OreDef& d) { d.ore_param2 = 128; }, true},
    };
    for (const Case& c : cases) {
        platform::OreDef d = coal_def();
        c.edit(d);
        EXPECT_EQ(resolve_ore(d, id_of).has_value(), c.valid);
    }

    // Oversized clusters are cut down rather than refused: the size to one chunk side, 80, and the
    // count to the 512000 nodes that such a cluster can hold.
    platform::OreDef huge = coal_def();
    huge.cluster_size = 1000;
    huge.cluster_ore_count = 2000000000;
    const auto capped = resolve_ore(huge, id_of);
    ASSERT_TRUE(capped.has_value());
    EXPECT_EQ(capped->cluster_size, ChunkArea::side);
    EXPECT_EQ(capped->cluster_ore_count, ChunkArea::side * ChunkArea::side * ChunkArea::side);

    // Flags are words separated by commas, with spaces around them ignored. A word must match as a
    // whole, so absheightx does not count.
    const std::pair<std::string, bool> flags[] = {
        {"absheight", true}, {"puff, absheight", true}, {"absheight ,x", true}, {"absheightx", false}, {"", false}};
    for (const auto& [text, mirrored] : flags) {
        platform::OreDef d = coal_def();
        d.flags = text;
        EXPECT_EQ(resolve_ore(d, id_of)->mirrored, mirrored) << text;
    }
}

// Ores replace only their host node and stay inside their heights; with "absheight" they
// also fill the mirrored range.
TEST(ScatterOres, OresReplaceOnlyTheirHostWithinTheirHeights) {
    struct Case {
        ResolvedOre ore;
        std::vector<std::pair<int, int>> bands;  // heights where ore may and must appear
    };
    // Mirroring 20 to 40 gives -40 to -20, of which this chunk holds -32 to -20. Mirroring -5 to
    // 10 gives -10 to 5, which joins the original range into one band from -10 to 10.
    const Case cases[] = {
        {coal_ore(-20, 10), {{-20, 10}}},
        {coal_ore(20, 40, true), {{20, 40}, {-32, -20}}},
        {coal_ore(-5, 10, true), {{-10, 10}}},
    };
    for (const Case& c : cases) {
        Fill f;
        // Stone and dirt in a checkerboard of columns.
        for (int z = -32; z <= 47; ++z)
            for (int y = -32; y <= 47; ++y)
                for (int x = -32; x <= 47; ++x) f.content[f.area.index(x, y, z)] = (x + z) % 2 ? dirt : stone;
        ResolvedOre ore = c.ore;
        // A value other than the initial 0 shows that param2 is written together with the ore and
        // left alone everywhere else.
        ore.ore_param2 = 5;
        scatter_ores(99, f.area, {ore}, f.content, f.param2);

        std::vector<int> per_band(c.bands.size(), 0);
        for (int z = -32; z <= 47; ++z)
            for (int y = -32; y <= 47; ++y)
                for (int x = -32; x <= 47; ++x) {
                    const std::size_t i = f.area.index(x, y, z);
                    if (f.content[i] != coal) {
                        ASSERT_EQ(f.param2[i], 0);
                        continue;
                    }
                    // Stone stood where x + z is even. For a negative odd sum the remainder is -1,
                    // which is still not 0, so the test holds on both sides of zero.
                    ASSERT_EQ((x + z) % 2, 0) << "ore outside its host at " << x << "," << y << "," << z;
                    ASSERT_EQ(f.param2[i], 5);
                    bool inside = false;
                    for (std::size_t b = 0; b < c.bands.size(); ++b)
                        if (y >= c.bands[b].first && y <= c.bands[b].second) inside = true, ++per_band[b];
                    ASSERT_TRUE(inside) << "ore at height " << y;
                }
        // Each band needs its own ore; a total alone would not show that a mirrored range stayed
        // empty.
        for (int n : per_band) EXPECT_GT(n, 20);
    }
}

TEST(ScatterOres, DensityFollowsScarcityAndCountAndRepeatsPerChunkSeed) {
    Fill a, again, other;
    // The heights reach past the chunk on both sides, so the whole chunk counts: 512000 / 512 =
    // 1000 clusters.
    const std::vector<ResolvedOre> ores{coal_ore(-31000, 31000)};
    scatter_ores(1, a.area, ores, a.content, a.param2);
    scatter_ores(1, again.area, ores, again.content, again.param2);
    scatter_ores(2, other.area, ores, other.content, other.param2);
    EXPECT_EQ(a.content, again.content);
    EXPECT_NE(a.content, other.content);
    // 1000 clusters of 8; a few overlap.
    EXPECT_GT(a.count(coal), 7000u);
    EXPECT_LE(a.count(coal), 8000u);

    // A single layer holds less than one cluster's share; it still gets one in the
    // matching share of chunks.
    int chunks_with_ore = 0;
    // The layer has 80 * 80 = 6400 nodes, or 6400 / 13824 = 0.46 of a cluster. Rounding that down
    // would leave such ores out of every chunk, so the fraction has to act as a chance, measured
    // here over 300 seeds.
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        Fill f;
        scatter_ores(seed, f.area, {coal_ore(0, 0, false, 13824)}, f.content, f.param2);
        chunks_with_ore += f.count(coal) > 0;
    }
    EXPECT_NEAR(chunks_with_ore / 300.0, 6400.0 / 13824.0, 0.1);
}

TEST(ScatterOres, AnAbsurdScatterFinishesAndFillsItsRange) {
    Fill f;
    // Taken literally this asks for 25600 clusters of 512000 nodes each, some 13 billion
    // placements, so the work has to be limited for the call to finish.
    ResolvedOre flood{coal, stone, 1, ChunkArea::side * ChunkArea::side * ChunkArea::side, ChunkArea::side, 0,
                      3,    false, 0};
    scatter_ores(3, f.area, {flood}, f.content, f.param2);
    // Heights 0 to 3 are filled completely, 4 * 80 * 80 = 25600 nodes, right into the corners of
    // the chunk, and the layer just above stays stone.
    EXPECT_EQ(f.count(coal), std::size_t(4 * 80 * 80));
    for (int x : {-32, 47})
        for (int y : {0, 3}) EXPECT_EQ(f.content[f.area.index(x, y, 47)], coal);
    EXPECT_EQ(f.content[f.area.index(0, 4, 0)], stone);
}

}  // namespace
