/*
 * Checks what the snow module adds to generated terrain, and how it builds pines. The terrain
 * tests generate one chunk of a fixed seed and compare whole columns, either between servers
 * without and with the module or between two equal servers; others look at the cold noise and the
 * hook that adds the snow pass. The pine tests grow trees in a cleared box of the world or in a
 * plain buffer. Column and count take no server and read through the platform, so they describe
 * the server running at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/hooks.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "mods/modules.hpp"
#include "mods/snow/snow.hpp"
#include "mods/snow/src/mapgen.hpp"
#include "platform/noise.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

using platform::Position;

// A chunk of seed 2 that is cold in most of its columns and warm in some, with grass, trees,
// sand and water: x 208..287, z -192..-113.
constexpr int lo_x = 3 * 80 - 32, lo_z = -2 * 80 - 32, lo_y = -32;
// The counts and limits below were set for this world, so another seed would need another chunk
// and other numbers.
const snow_test::Settings seed_two = {{"fixed_map_seed", "2"}};

std::vector<engine::ModuleEntry> without_snow() {
    auto modules = mods::game_modules();
    // Drops that one entry and keeps the order of the others, so the two servers differ in nothing
    // but the snow module.
    std::erase_if(modules, [](const engine::ModuleEntry& m) { return m.name == "snow"; });
    return modules;
}

void generate(frostvale_test::TestServer& t) {
    // Both corners belong to the area, so adding 79 gives 80 nodes along each axis.
    t.server().map().emerge_area({lo_x, lo_y, lo_z}, {lo_x + 79, lo_y + 79, lo_z + 79});
}

// The node names of a column, bottom up.
std::vector<std::string> column(int x, int z) {
    std::vector<std::string> names;
    for (int y = lo_y; y < lo_y + 80; ++y) names.push_back(platform::read_node({double(x), double(y), double(z)}).name);
    return names;
}

std::size_t count(const char* name) {
    return platform::find_nodes_in_box({lo_x, lo_y, lo_z}, {lo_x + 79, lo_y + 79, lo_z + 79}, {name}).size();
}

TEST(SnowBiomes, ColdColumnsTurnWintryAndWarmOnesStayAsTheBaseGeneratorLeftThem) {
    std::vector<std::pair<int, int>> warm;
    std::vector<std::vector<std::string>> base;
    {
        // Lives in its own block so that it is gone before the second server starts; the columns
        // needed later are copied out first.
        frostvale_test::TestServer t(without_snow(), frostvale_test::fresh_world_dir(), seed_two);
        generate(t);
        // Every third column is sampled, 27 along each axis and 729 in all, of which the warm ones
        // are kept.
        for (int z = lo_z; z < lo_z + 80; z += 3)
            for (int x = lo_x; x < lo_x + 80; x += 3)
                if (mods::snow_mapgen::cold_at(x, z) <= 0.40) {
                    // The limit here is 0.40, while frosted dirt must lie above 0.43. A column at
                    // 0.42 is therefore not compared with the base, yet may not hold frosted dirt.
                    warm.emplace_back(x, z);
                    base.push_back(column(x, z));
                }
        // The base generator lays no snow in this chunk, so what is counted later comes from the
        // module.
        EXPECT_EQ(count("default:snow"), 0u);
    }
    // Guards against a comparison that passes because hardly any warm column was found.
    ASSERT_GT(warm.size(), 20u);

    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), seed_two);
    generate(t);
    EXPECT_GT(count("default:snow"), 100u);
    EXPECT_GT(count("default:ice"), 20u);
    EXPECT_GT(count("snow:needles"), 20u);
    EXPECT_GT(count("default:dirt_with_snow"), 100u);
    for (std::size_t i = 0; i < warm.size(); ++i)
        ASSERT_EQ(column(warm[i].first, warm[i].second), base[i]) << warm[i].first << "," << warm[i].second;
    // Snow only lies where the column is cold.
    for (const Position& p :
         platform::find_nodes_in_box({lo_x, lo_y, lo_z}, {lo_x + 79, lo_y + 79, lo_z + 79}, {"default:dirt_with_snow"}))
        EXPECT_GT(mods::snow_mapgen::cold_at(p.x, p.z), 0.43) << p.x << "," << p.z;
}

TEST(SnowBiomes, OneSeedGivesTheSameChunkAndDebugReportsIt) {
    std::vector<std::vector<std::string>> first;
    {
        frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), seed_two);
        generate(t);
        for (int z = lo_z; z < lo_z + 80; z += 2)
            for (int x = lo_x; x < lo_x + 80; x += 2) first.push_back(column(x, z));
    }
    auto settings = seed_two;
    // Switching the report on must not change the terrain, so the second run serves for both
    // checks.
    settings.push_back({"snow_debug", "true"});
    frostvale_test::TestServer t(mods::game_modules(), frostvale_test::fresh_world_dir(), settings);
    generate(t);
    std::size_t i = 0;
    // Has to visit the columns in the same order as the first run, because i simply walks through
    // the stored list.
    for (int z = lo_z; z < lo_z + 80; z += 2)
        for (int x = lo_x; x < lo_x + 80; x += 2) ASSERT_EQ(column(x, z), first[i++]) << x << "," << z;
    // 208 and -192 are the chunk's lowest x and z.
    EXPECT_TRUE(t.server().log().contains("console", " x 208 z -192 time "));
}

TEST(SnowBiomes, AGeneratorWithoutANameGetsTheWarningAndTheSnowPass) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    auto& hooks = t.server().hooks();
    const std::size_t passes = hooks.chunk_generated.size();
    // Default parameters carry no generator name. The hooks are called once more by hand, and that
    // call must add exactly one pass to those already registered.
    for (std::size_t i = 0; i < hooks.mapgen_init.size(); ++i) hooks.mapgen_init[i](platform::MapGeneratorParams{});
    EXPECT_TRUE(t.server().log().contains("console", "[MOD] Snow Biomes: WARNING! mapgen could not be identifyed!"));
    EXPECT_EQ(hooks.chunk_generated.size(), passes + 1);
}

TEST(SnowBiomes, PointAndBulkColdNoiseAgree) {
    frostvale_test::TestServer t(snow_test::winter_modules(), frostvale_test::fresh_world_dir(), seed_two);
    const auto map = platform::perlin_noise_map(mods::snow_mapgen::np_cold(), {80, 80, 80});
    const auto flat = platform::noise_map_2d_flat(map, {double(lo_x), double(lo_z)});
    ASSERT_EQ(flat.size(), 6400u);
    // The flat list runs along x first. Index 3333 is row 41, column 53, so it is compared with x
    // 208 + 53 = 261 and z -192 + 41 = -151; 79 and 80 lie on either side of a row's end.
    for (int i : {0, 1, 79, 80, 3333, 6399})
        EXPECT_EQ(flat[std::size_t(i)], mods::snow_mapgen::cold_at(lo_x + i % 80, lo_z + i / 80)) << i;
}

class PineMakers : public ::testing::Test {
protected:
    PineMakers() : t_(snow_test::winter_modules(), frostvale_test::fresh_world_dir(), seed_two) {
        // Emerged before the writes so that they land in loaded map. The loops then lay dirt at
        // 199 and clear 200 to 212, which leaves room for a tree whose tip is at 207.
        t_.server().map().emerge_area({232, 180, -160}, {247, 215, -145});
        for (int x = 232; x <= 247; ++x)
            for (int y = 199; y <= 212; ++y)
                for (int z = -160; z <= -145; ++z)
                    platform::write_node({double(x), double(y), double(z)}, {y == 199 ? "default:dirt" : "air"});
    }
    std::string name_at(double x, double y, double z) { return platform::read_node({x, y, z}).name; }
    frostvale_test::TestServer t_;
};

TEST_F(PineMakers, AChristmasSaplingBecomesADecoratedTreeWithALitStar) {
    platform::write_node({240, 200, -152}, {"snow:xmas_tree"});
    platform::write_node({241, 200, -152}, {"default:snow"});
    // The first flag asks for snow on the needles, the second for the decorated tree with its
    // star.
    mods::snow().make_pine({240, 200, -152}, false, true);
    EXPECT_EQ(name_at(240, 200, -152), "default:tree");
    EXPECT_EQ(name_at(241, 200, -152), "air");  // snow beside the sapling is cleared
    EXPECT_EQ(name_at(241, 201, -152), "snow:needles_decorated");
    EXPECT_EQ(name_at(240, 207, -152), "snow:star_lit");
}

TEST_F(PineMakers, APineGetsSnowOnItsNeedles) {
    platform::write_node({240, 200, -152}, {"snow:sapling_pine"});
    mods::snow().make_pine({240, 200, -152}, true, false);
    EXPECT_EQ(name_at(240, 201, -152), "default:tree");
    EXPECT_EQ(name_at(241, 201, -151), "snow:needles");
    EXPECT_EQ(name_at(241, 203, -151), "default:snow");
    EXPECT_EQ(name_at(241, 205, -152), "default:snow");
    // The tip gets snow only in a cold enough column, so the expectation is worked out from the
    // same noise and holds for either case.
    const bool cold = mods::snow_mapgen::cold_at(240, -152) > 0.53;
    EXPECT_EQ(name_at(240, 207, -152), cold ? "default:snow" : "air");
}

TEST(SnowBiomes, BufferPineIsCutAtTheBoxAndClearsSnowAtItsFoot) {
    frostvale_test::TestServer t(snow_test::winter_modules(), frostvale_test::fresh_world_dir(), seed_two);
    const platform::BoxIndexer area = platform::make_voxel_area({0, 0, 0}, {2, 5, 2});
    const auto air = platform::node_content_id("air"), snow = platform::node_content_id("default:snow");
    // The box has 3 * 6 * 3 = 54 cells, all snow at first, so a cell that was cleared or built on
    // shows up by its name.
    platform::ContentList data(std::vector<platform::ContentId>(std::size_t(area.volume()), snow));
    mods::snow().buffer_pine({1, 0, 1}, area, data);  // trunk to y 4, tip at 5 and 6: 6 is outside
    const auto name = [&](int x, int y, int z) { return platform::content_name(data[area.index(x, y, z)]); };
    EXPECT_EQ(name(0, 0, 0), "air");
    EXPECT_EQ(name(1, 0, 1), "default:tree");
    EXPECT_EQ(name(1, 4, 1), "default:tree");
    EXPECT_EQ(name(0, 2, 0), "snow:needles");
    EXPECT_EQ(name(0, 4, 0), "default:snow");  // corners above dy 2 keep what was there
    EXPECT_EQ(name(1, 5, 1), "snow:needles");
    EXPECT_EQ(name(0, 4, 1), "snow:needles");
    (void)air;
}

}  // namespace
