/*
 * Tests the noise generator directly, without a server. A field is made from parameters and a
 * world seed, then read point by point with at or as a whole grid with map_2d and map_3d, and both
 * ways must give exactly equal values. Further tests fix what callers build on: the part each seed
 * plays, the range and smoothness of the values, and the effect of offset and scale. Unusable
 * parameters must give no noise object, and odd coordinates or sizes must give finite values or
 * empty maps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/mapgen/noise.hpp"

namespace {

using engine::mapgen::Noise;

platform::NoiseParams params(std::int64_t seed, int octaves, double persistence, double spread) {
    platform::NoiseParams p;
    p.seed = seed;
    p.octaves = octaves;
    p.persistence = persistence;
    p.spread = {spread, spread, spread};
    return p;
}

Noise make(const platform::NoiseParams& p, std::uint64_t world_seed = 42) {
    auto noise = Noise::make(p, world_seed);
    EXPECT_TRUE(noise.has_value());
    return *noise;
}

TEST(Noise, MapsGiveExactlyThePointValues) {
    struct Case {
        platform::NoiseParams p;
        double x0, y0, z0;
    };
    // A different spread on each axis makes a mix-up of axes show, which equal spreads would hide.
    platform::NoiseParams uneven = params(9, 4, 0.55, 1);
    uneven.spread = {37.5, 210, 3};
    uneven.offset = -0.25;
    uneven.scale = 3;
    const Case cases[] = {
        {params(112, 3, 0.5, 150), -32, -32, -32},
        {params(322345, 1, 0.7, 80), 1000, -4000, 7},
        {params(-7, 5, 0.6, 2.5), -0.75, 13.25, 0.5},
        {uneven, 31000 - 40, -31000, 100},
    };
    for (const Case& c : cases) {
        const Noise noise = make(c.p);
        // The sides differ so that swapping rows and columns cannot go unnoticed. The first case
        // runs from -32 to 7 in x and so also crosses zero.
        const int sx = 40, sy = 23;
        const auto flat = noise.map_2d(c.x0, c.y0, sx, sy);
        ASSERT_EQ(flat.size(), std::size_t(sx * sy));
        for (int j = 0; j < sy; ++j)
            for (int i = 0; i < sx; ++i)
                ASSERT_EQ(flat[std::size_t(i + j * sx)], noise.at(c.x0 + i, c.y0 + j)) << i << "," << j;

        const int s3 = 12;
        const auto cube = noise.map_3d(c.x0, c.y0, c.z0, s3, s3 + 1, s3 + 2);
        ASSERT_EQ(cube.size(), std::size_t(s3 * (s3 + 1) * (s3 + 2)));
        // Counts through the cube with x fastest, then y, then z. In this 12 x 13 x 14 cube the
        // value at (1, 2, 3) is number 1 + 12 * (2 + 13 * 3) = 493.
        std::size_t n = 0;
        for (int k = 0; k < s3 + 2; ++k)
            for (int j = 0; j < s3 + 1; ++j)
                for (int i = 0; i < s3; ++i, ++n) ASSERT_EQ(cube[n], noise.at(c.x0 + i, c.y0 + j, c.z0 + k));
    }
}

TEST(Noise, ValuesDependOnWorldSeedAndOwnSeedOnly) {
    const auto p = params(112, 3, 0.5, 150);
    const Noise a = make(p, 1), again = make(p, 1), other_world = make(p, 2),
                other_seed = make(params(113, 3, 0.5, 150), 1);
    // Two different fields may still agree at a few points, so more than 190 of the 200 must
    // differ, not all of them.
    int differ_world = 0, differ_seed = 0;
    for (int i = 0; i < 200; ++i) {
        const double x = i * 17.0 - 1500, z = i * 5.0 + 300;
        EXPECT_EQ(a.at(x, z), again.at(x, z));
        differ_world += a.at(x, z) != other_world.at(x, z);
        differ_seed += a.at(x, z) != other_seed.at(x, z);
    }
    EXPECT_GT(differ_world, 190);
    EXPECT_GT(differ_seed, 190);
}

// The callers compare values with thresholds such as 0.53 and 0.73 and expect both signs.
TEST(Noise, AveragesZeroAndReachesPastSevenTenthsWhileStayingSmooth) {
    for (double persistence : {0.5, 0.6}) {
        const Noise noise = make(params(112, 3, persistence, 150), 7);
        double sum = 0, lowest = 0, highest = 0, steepest = 0;
        int n = 0;
        // A step of 11 over 6000 nodes gives 546 x 546 points across 40 spreads each way, enough
        // for the mean to settle near zero.
        for (int z = -3000; z < 3000; z += 11)
            for (int x = -3000; x < 3000; x += 11, ++n) {
                const double v = noise.at(x, z);
                sum += v;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
                // Measures the change between neighbouring nodes, one apart in x, not between the
                // sampled points.
                steepest = std::max(steepest, std::fabs(noise.at(x + 1, z) - v));
            }
        EXPECT_NEAR(sum / n, 0.0, 0.03) << persistence;
        EXPECT_GT(highest, 0.7) << persistence;
        EXPECT_LT(lowest, -0.7) << persistence;
        // The octaves are weighted by powers of the persistence. If each stays within -1 to 1,
        // three of them reach at most 1 + 0.6 + 0.36 = 1.96, just under this limit.
        EXPECT_LT(highest, 2.0) << persistence;
        EXPECT_GT(lowest, -2.0) << persistence;
        EXPECT_LT(steepest, 0.2) << persistence;
    }
}

TEST(Noise, OffsetAndScaleApplyToTheSum) {
    auto p = params(5, 3, 0.5, 60);
    const Noise plain = make(p);
    p.offset = 10;
    p.scale = -2;
    const Noise shaped = make(p);
    // Both fields use the same seeds, so only the shaping differs: a plain value of 0.25 becomes
    // 10 - 2 * 0.25 = 9.5.
    for (double x : {-77.0, 0.0, 3.5, 901.0}) EXPECT_DOUBLE_EQ(shaped.at(x, 4), 10 - 2 * plain.at(x, 4));
}

TEST(Noise, RefusesParametersThatDescribeNoNoise) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starts from valid parameters and applies one edit, so a refusal can only come from the value
    // that was changed.
    auto with = [](auto edit) {
        auto p = params(1, 3, 0.5, 100);
        edit(p);
        return p;
    };
    const platform::NoiseParams bad[] = {
        with([](auto& p) { p.spread.x = 0; }),
        with([](auto& p) { p.spread.y = -5; }),
        with([&](auto& p) { p.spread.z = nan; }),
        with([](auto& p) { p.octaves = 0; }),
        with([](auto& p) { p.octaves = Noise::max_octaves + 1; }),
        with([&](auto& p) { p.persistence = nan; }),
        with([](auto& p) { p.scale = std::numeric_limits<double>::infinity(); }),
    };
    for (const auto& p : bad) EXPECT_FALSE(Noise::make(p, 0).has_value());
}

TEST(Noise, OddCoordinatesAndSizesGiveFiniteValuesOrEmptyMaps) {
    const Noise noise = make(params(1, 3, 0.5, 100));
    // These include values far beyond any integer type, for which a plain conversion to a grid
    // cell has no defined result.
    for (double x : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e18, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(std::isfinite(noise.at(x, 3))) << x;
    EXPECT_TRUE(noise.map_2d(0, 0, 0, 5).empty());
    EXPECT_TRUE(noise.map_2d(0, 0, 5, -1).empty());
    // 65536 * 65536 is 2^32, which does not fit in 32 bits, and the cube below would hold 2^60
    // values. Both must come back empty instead of being allocated.
    EXPECT_TRUE(noise.map_2d(0, 0, 1 << 16, 1 << 16).empty());
    EXPECT_TRUE(noise.map_3d(0, 0, 0, 1 << 20, 1 << 20, 1 << 20).empty());
}

}  // namespace
