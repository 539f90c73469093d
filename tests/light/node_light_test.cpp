/*
 * Checks the light level that nodes report as the time of day, roofs, light sources and edits
 * change. The tests build small scenes in the loaded world, then read levels through light() or
 * platform::node_light, or the stored param1. Some take their nodes away again and read once more,
 * since light left behind by a removed node shows only then. Reads depend on the puts before them,
 * so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/light/sky_light.hpp"
#include "tests/light/light_fixture.hpp"

namespace {

using frostvale_test::LightFixture;

class NodeLightTest : public LightFixture {};

TEST_F(NodeLightTest, OpenSkyIsFullByDayAndDimAtNight) {
    EXPECT_EQ(light(0, 20, 0, noon), 15);
    EXPECT_EQ(light(0, lo, 0, noon), 15) << "sunlight falls through every air node to the bottom";
    EXPECT_EQ(light(0, 20, 0, midnight), engine::night_sky_light);
    EXPECT_LT(light(0, 20, 0, midnight), 13);
    EXPECT_EQ(light(0, 20, 0, 0.25), 15) << "full day from 6:00";
    // 0.2 of a day is 4:48, before full day at 6:00, so the level must lie strictly between night
    // and day.
    const int dawn = light(0, 20, 0, 0.2);
    EXPECT_GT(dawn, engine::night_sky_light);
    EXPECT_LT(dawn, 15);
    EXPECT_EQ(light(0, 20, 0, 1.5), 15) << "times wrap into one day";

    server().world_state().time_of_day = 0.0;
    EXPECT_EQ(light(0, 20, 0, std::nullopt), engine::night_sky_light) << "without a time: the world's time";
}

TEST_F(NodeLightTest, SkyLevelRisesSteadilyFromMidnightToNoon) {
    int last = engine::sky_light(0.0);
    for (double t = 0.0; t <= 0.5; t += 0.01) {
        const int now = engine::sky_light(t);
        EXPECT_GE(now, last) << t;
        // At t = 0 this compares 1.0 with 0.0, so both ends of the day must give one level.
        EXPECT_EQ(engine::sky_light(1.0 - t), now) << "dusk mirrors dawn at " << t;
        last = now;
    }
    EXPECT_EQ(last, 15);
}

TEST_F(NodeLightTest, UnderARoofDaylightComesInFromTheSides) {
    // The roof covers x and z from -4 to 4, so x = 0 is five steps from sunlit air: 15 - 5 = 10.
    // The open columns outside are fully lit at every height, which is why y = 5 gives the same
    // numbers as y = 19.
    fill({-4, 20, -4}, {4, 20, 4}, "t:stone");
    // One level lost a node from the sunlit air beyond the roof's edge at x = 5.
    const std::pair<int, int> along_x[] = {{0, 10}, {2, 12}, {4, 14}, {5, 15}};
    for (auto [x, expected] : along_x) {
        EXPECT_EQ(light(x, 19, 0), expected) << "x " << x;
        EXPECT_EQ(light(x, 5, 0), expected) << "deep below, x " << x;
    }
    EXPECT_EQ(light(0, 21, 0), 15) << "on the roof";
    EXPECT_EQ(light(0, 20, 0), 0) << "a stone lets no light in";
    // The five steps that cost 15 - 10 by day are not taken off the night level.
    EXPECT_EQ(light(0, 19, 0, midnight), engine::night_sky_light);
}

TEST_F(NodeLightTest, LightSourceFadesOneLevelANode) {
    put(0, 5, 0, "t:torch");
    for (int d = 0; d <= 11; ++d) {
        EXPECT_EQ(light(d, 5, 0, midnight), std::max(13 - d, engine::night_sky_light)) << "distance " << d;
        EXPECT_EQ(light(0, 5 - d, 0, midnight), std::max(13 - d, engine::night_sky_light)) << "below, " << d;
    }
    EXPECT_EQ(light(3, 7, 1, midnight), 13 - 6) << "distance counts along the axes";
    EXPECT_EQ(light(4, 5, 0, noon), 15) << "the sun outshines it by day";

    platform::clear_node({0, 5, 0});
    for (int d = 0; d <= 11; ++d) EXPECT_EQ(light(d, 5, 0, midnight), engine::night_sky_light) << d;
}

TEST_F(NodeLightTest, InASealedRoomOnlyTheSourcesGiveLight) {
    sealed_room({-10, -10, -10}, {10, 10, 10});
    EXPECT_EQ(light(0, 0, 0), 0);

    put(0, 0, 0, "t:torch");
    for (int d = 0; d <= 10; ++d) EXPECT_EQ(light(d, 0, 0), 13 - d) << d;
    EXPECT_EQ(light(0, 0, 0, midnight), 13) << "the same by night";

    put(-5, 0, 0, "t:star");
    EXPECT_EQ(light(-5, 0, 0), 14) << "the brightest source";
    // The star gives 14 - 2 = 12 here and the torch 13 - 3 = 10. At x = 3 the torch gives 10 and
    // the star 14 - 8 = 6. The larger level counts; they are not added.
    EXPECT_EQ(light(-3, 0, 0), 12) << "the star wins where it is nearer";
    EXPECT_EQ(light(3, 0, 0), 10);

    // The two lights overlapped, so nodes that kept lighting each other after both sources went
    // would show as a level above 0.
    put(0, 0, 0, "air");
    put(-5, 0, 0, "air");
    for (int x = -10; x <= 10; ++x) EXPECT_EQ(light(x, 0, 0), 0) << "dark again at " << x;

    put(5, 5, 5, "t:lamp");
    EXPECT_EQ(light(5, 5, 5), 8) << "a glowing cube shows its own light";
    EXPECT_EQ(light(4, 5, 5), 7);
    EXPECT_EQ(light(0, 5, 5), 3);
    put(5, 5, 5, "t:stone");
    EXPECT_EQ(light(4, 5, 5), 0);
}

TEST_F(NodeLightTest, SunlightFollowsTheColumnThroughWhatPassesIt) {
    struct Case {
        const char* node;
        int on_it, below;
    };
    // Below a node that ends the sun's column, every node still touches sunlit columns beside it:
    // 15 - 1 = 14, down to the bottom.
    const Case cases[] = {
        {"t:stone", 0, 14},    // a shadow under it, lit from the sunlit air around
        {"t:glass", 15, 15},   // sunlight passes unweakened
        {"t:leaves", 14, 14},  // light enters but the sun's column ends there
        {"t:torch", 15, 15},
    };
    for (const Case& c : cases) {
        put(0, 10, 0, c.node);
        EXPECT_EQ(light(0, 10, 0), c.on_it) << c.node;
        EXPECT_EQ(light(0, 9, 0), c.below) << c.node;
        EXPECT_EQ(light(0, lo, 0), c.below) << c.node << " at the bottom of the column";
        put(0, 10, 0, "air");
        EXPECT_EQ(light(0, lo, 0), 15) << "sunlit again after " << c.node;
    }
}

TEST_F(NodeLightTest, NothingWhereNotLoadedOrOutsideTheWorld) {
    EXPECT_FALSE(platform::node_light({0, hi + 1, 0}).has_value());
    EXPECT_FALSE(platform::node_light({500, 0, 0}, noon).has_value());
    EXPECT_FALSE(platform::node_light({0, 40000, 0}).has_value());
    EXPECT_FALSE(platform::node_light({0, 1.0 / 0.0, 0}).has_value());
    EXPECT_EQ(light(0, hi, 0), 15) << "the top of the loaded world is under open sky";
}

TEST_F(NodeLightTest, RewritingANodeKeepsItsLightWhateverParam1Says) {
    put(0, 10, 0, "t:glass");
    const auto lit = platform::read_node({0, 10, 0}).param1;
    platform::swap_node_keep_meta({0, 10, 0}, {"t:glass", 0, 3});
    EXPECT_EQ(platform::read_node({0, 10, 0}), (platform::NodeRecord{"t:glass", lit, 3}));
    platform::write_node({0, 9, 0}, {"air", 200, 0});
    // The glass and the air right below it stand in the same full sunlight, so one param1 value
    // serves both checks.
    EXPECT_EQ(platform::read_node({0, 9, 0}).param1, lit) << "written light is the engine's to set";
    platform::write_node({0, 8, 0}, {"t:stone", 77, 0});
    EXPECT_EQ(platform::read_node({0, 8, 0}).param1, 77) << "a node without light keeps its param1";
}

}  // namespace
