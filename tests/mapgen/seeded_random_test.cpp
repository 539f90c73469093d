/*
 * Checks that seeded draws repeat for a seed, stay inside inclusive bounds given in either order,
 * and spread evenly over their range. The seeds are fixed, so a pass or a failure repeats from run
 * to run, and the statistical limits judge one known sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

#include "engine/mapgen/seeded_random.hpp"

namespace {

using engine::mapgen::SeededRandom;

TEST(SeededRandom, SameSeedSameSequenceOtherSeedOther) {
    SeededRandom a(1234), b(1234), c(1235);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        const auto va = a.next(0, 1000000);
        EXPECT_EQ(va, b.next(0, 1000000));
        // The bool adds 1 for a differing pair. With 1000001 possible values a chance match is
        // about one in a million, so more than 95 of 100 must differ.
        differ += va != c.next(0, 1000000);
    }
    EXPECT_GT(differ, 95);
}

TEST(SeededRandom, NextStaysInsideAndReachesBothEnds) {
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t min, max;
        // 2000 draws over at most 11 values practically cannot miss an end; over 2^32 values or
        // more they would, so those cases check the bounds alone.
        bool both_ends_reachable;
    };
    const Case cases[] = {
        {1, 1, true},
        {0, 1, true},
        {-5, 5, true},
        {1, 6, true},
        {6, 1, true},  // bounds the wrong way round
        {-2147483648LL, 2147483647LL, false},
        {0, 1LL << 40, false},
        {lowest, highest, false},
    };
    for (const Case& c : cases) {
        SeededRandom rng(99);
        const auto lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        bool saw_lo = false, saw_hi = false;
        for (int i = 0; i < 2000; ++i) {
            const auto v = rng.next(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            saw_lo |= v == lo;
            saw_hi |= v == hi;
        }
        if (c.both_ends_reachable) {
            EXPECT_TRUE(saw_lo) << c.min << ".." << c.max;
            EXPECT_TRUE(saw_hi) << c.min << ".." << c.max;
        }
    }
}

TEST(SeededRandom, DrawsAreUniform) {
    // A range that does not divide 2^32 shows modulo bias if there is any.
    SeededRandom rng(7);
    constexpr int faces = 6, draws = 60000;
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < draws; ++i) ++seen[rng.next(1, faces)];
    double chi2 = 0;
    for (int f = 1; f <= faces; ++f) {
        const double expected = double(draws) / faces;
        // With 10000 expected per face, a count of 10200 adds 200 * 200 / 10000 = 4.
        chi2 += (seen[f] - expected) * (seen[f] - expected) / expected;
    }
    EXPECT_LT(chi2, 20.5);  // p = 0.001 for 5 degrees of freedom

    double sum = 0;
    for (int i = 0; i < draws; ++i) {
        const double f = rng.next_fraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        sum += f;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

}  // namespace
