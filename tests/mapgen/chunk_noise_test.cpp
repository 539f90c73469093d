// The noise and seeded random operations that the chunk passes use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/noise.hpp"
#include "platform/settings.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::NoiseParams;
using platform::Vector2;

// Describes the same field as perlin_noise(112, 3, 0.5, 150), with offset and scale left at their
// defaults. The comparison of map and point values needs the two sets of numbers to stay equal.
NoiseParams cold_noise() {
    NoiseParams p;
    p.spread = {150, 150, 150};
    p.seed = 112;
    p.octaves = 3;
    p.persistence = 0.5;
    return p;
}

// The noise calls take no server argument, so each test keeps the returned server in a local while
// it uses them.
frostvale_test::TestServer world_with_seed(const std::string& seed) {
    return frostvale_test::TestServer({}, frostvale_test::fresh_world_dir(), {{"fixed_map_seed", seed}});
}

TEST(ChunkNoise, PointNoiseAndTheChunkMapAgreeAtEveryColumn) {
    auto t = world_with_seed("5");
    const int side = 80;
    const Vector2 origin{-32, 48};
    const auto flat = platform::noise_map_2d_flat(platform::perlin_noise_map(cold_noise(), {side, side, side}), origin);
    ASSERT_EQ(flat.size(), std::size_t(side * side));
    const auto point = platform::perlin_noise(112, 3, 0.5, 150);
    // Started the wrong way round so that a first value between -1 and 1 sets both. A constant
    // field then ends with low equal to high and fails the check below.
    double low = 1, high = -1;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const double v = platform::noise_2d(point, {origin.x + x, origin.y + z});
            // Compared exactly, without a tolerance. x runs fastest in the flat map: column x = 3,
            // z = 2 is at index 3 + 2 * 80 = 163.
            ASSERT_EQ(v, flat[static_cast<std::size_t>(x + z * side)]) << x << "," << z;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    EXPECT_LT(low, high);  // a real field, not a constant
}

TEST(ChunkNoise, ValuesFollowTheWorldSeed) {
    std::vector<std::vector<double>> samples;
    for (const char* seed : {"1", "1", "2"}) {
        // Each run gets its own server, which is gone before the next one starts, so equal samples
        // come from the equal seed and not from shared state.
        auto t = world_with_seed(seed);
        const auto noise = platform::perlin_noise(329, 3, 0.6, 100);
        std::vector<double> values;
        for (int i = 0; i < 20; ++i) values.push_back(platform::noise_2d(noise, {i * 37.0, i * -11.0}));
        samples.push_back(values);
    }
    EXPECT_EQ(samples[0], samples[1]);
    EXPECT_NE(samples[0], samples[2]);
}

TEST(ChunkNoise, NoiseThatCannotBeMadeReadsZeroAndMapsEmpty) {
    frostvale_test::TestServer t;
    struct Case {
        const char* what;
        int octaves;
        double spread;
    };
    for (const Case& c : {Case{"no octaves", 0, 100}, Case{"zero spread", 3, 0},
                          Case{"infinite spread", 3, std::numeric_limits<double>::infinity()}}) {
        const auto noise = platform::perlin_noise(1, c.octaves, 0.5, c.spread);
        EXPECT_EQ(platform::noise_2d(noise, {3, 4}), 0.0) << c.what;
        // The same unusable values go through the map route too. A point reads as zero, while a
        // map comes back empty, which a caller can tell from real values.
        NoiseParams p = cold_noise();
        p.octaves = c.octaves;
        p.spread = {c.spread, c.spread, c.spread};
        EXPECT_TRUE(platform::noise_map_2d_flat(platform::perlin_noise_map(p, {8, 8, 8}), {0, 0}).empty()) << c.what;
    }
    // Good parameters do not help when the map has a side of zero or, below, an origin that is not
    // a number.
    EXPECT_TRUE(platform::noise_map_2d_flat(platform::perlin_noise_map(cold_noise(), {0, 8, 8}), {0, 0}).empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(platform::noise_map_2d_flat(platform::perlin_noise_map(cold_noise(), {8, 8, 8}), {nan, 0}).empty());
}

TEST(ChunkRandom, ASeedRepeatsItsSequenceAndACopyGoesOnAlike) {
    frostvale_test::TestServer t;
    auto a = platform::seeded_random(12345 + 9324342);
    auto b = platform::seeded_random(12345 + 9324342);
    auto other = platform::seeded_random(12346);
    std::vector<int> from_a, from_b, from_other;
    for (int i = 0; i < 50; ++i) {
        from_a.push_back(platform::random_next(a, 0, 1000));
        from_b.push_back(platform::random_next(b, 0, 1000));
        from_other.push_back(platform::random_next(other, 0, 1000));
    }
    EXPECT_EQ(from_a, from_b);
    EXPECT_NE(from_a, from_other);

    // The copy is taken after 50 draws and carries on from that place in the sequence. From then
    // on each of the two advances by itself, so drawing from one does not disturb the other.
    auto copy = a;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(platform::random_next(copy, -5, 5), platform::random_next(a, -5, 5));
}

TEST(ChunkRandom, DrawsIncludeBothEnds) {
    frostvale_test::TestServer t;
    auto g = platform::seeded_random(-7);
    bool low = false, high = false;
    // With three possible values, 400 draws would miss a given end with a chance of (2/3)^400,
    // practically zero, and the fixed seed makes each run of the test alike.
    for (int i = 0; i < 400; ++i) {
        const int n = platform::random_next(g, 3, 5);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        low |= n == 3;
        high |= n == 5;
        // Bounds given in the wrong order cover the same values, 3 to 5.
        const int reversed = platform::random_next(g, 5, 3);
        ASSERT_TRUE(reversed >= 3 && reversed <= 5);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(platform::random_next(g, 4, 4), 4);
}

TEST(ChunkRandom, TheGamesUnseededSourceRepeatsOnceSeeded) {
    frostvale_test::TestServer t;
    std::vector<int> runs[2];
    for (auto& run : runs) {
        // Both runs use the same server, so the second seeding has to reset a source that has
        // already given 20 numbers.
        t.server().seed_random(2024);
        for (int i = 0; i < 20; ++i) run.push_back(platform::random_int(1, 1000));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
