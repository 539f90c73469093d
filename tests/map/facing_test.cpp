/*
 * Checks the conversion between direction vectors and facing numbers both ways, and the small
 * helpers for position arithmetic and hashing. A facing is built as axis * 4 + rotation, which
 * gives 0 to 23. The first two tests compare against fixed tables, the next two check rules over
 * chosen vectors and over every facing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/voxel_world.hpp"

using platform::Vector;

namespace {

TEST(Facing, FromDirection) {
    struct Case {
        Vector dir;
        bool six_ways;
        platform::Facing facing;
    };
    // Without six_ways the height is ignored, however large: {-3, 9, 1} is decided by x = -3 and
    // gives 3. With it y competes as well, yet {2, 1, 0} still gives 1 because x is larger.
    const Case cases[] = {
        {{0, 0, 1}, false, 0},     {{1, 0, 0}, false, 1},  {{0, 0, -1}, false, 2},   {{-1, 0, 0}, false, 3},
        {{0.2, 5, 0.9}, false, 0}, {{-3, 9, 1}, false, 3}, {{0.5, 0, -2}, false, 2}, {{0, 1, 0}, true, 8},
        {{0.1, -1, 0.2}, true, 4}, {{2, 1, 0}, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::facedir_from_direction(c.dir, c.six_ways), c.facing)
            << c.dir.x << "," << c.dir.y << "," << c.dir.z << " six_ways=" << c.six_ways;
}

TEST(Facing, DirectionIsTheWayTheBackFaceLooks) {
    struct Case {
        platform::Facing facing;
        Vector dir;
    };
    // Upside down, x is mirrored: 21 looks to -x where 1 looks to +x, while 20 and 22 agree with 0
    // and 2.
    const Case cases[] = {
        {0, {0, 0, 1}},  {1, {1, 0, 0}},   {2, {0, 0, -1}},  {3, {-1, 0, 0}},
        {20, {0, 0, 1}}, {21, {-1, 0, 0}}, {22, {0, 0, -1}}, {23, {1, 0, 0}},  // upside down
        {8, {0, 1, 0}},  {4, {0, -1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::direction_from_facedir(c.facing), c.dir) << c.facing;
}

TEST(Facing, SixWayFacingsTurnBackIntoTheirLargestAxis) {
    for (const Vector& dir : {Vector{0, 3, 1}, Vector{1, -3, 0}, Vector{2, 1, -1}, Vector{-2, 0, 1},
                              Vector{0.1, 0.2, -0.9}, Vector{-0.3, 0.1, 0.2}}) {
        const Vector back = platform::direction_from_facedir(platform::facedir_from_direction(dir, true));
        const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
        // The component with the largest size wins and keeps its sign: {2, 1, -1} becomes {1, 0,
        // 0}. No vector in the list has a tie for the largest, so the rule for ties is left open.
        const Vector expected = ay > ax && ay > az ? Vector{0, dir.y > 0 ? 1.0 : -1.0, 0}
                                : ax > az          ? Vector{dir.x > 0 ? 1.0 : -1.0, 0, 0}
                                                   : Vector{0, 0, dir.z > 0 ? 1.0 : -1.0};
        EXPECT_EQ(back, expected) << dir.x << "," << dir.y << "," << dir.z;
    }
}

TEST(Facing, EveryAxisGivesFourDifferentUnitDirections) {
    for (int axis = 0; axis < 6; ++axis) {
        std::set<std::tuple<double, double, double>> seen;
        for (int r = 0; r < 4; ++r) {
            const Vector d = platform::direction_from_facedir(axis * 4 + r);
            EXPECT_EQ(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1);
            // The set drops repeats, so four entries mean that all four rotations differ.
            seen.insert({d.x, d.y, d.z});
        }
        EXPECT_EQ(seen.size(), 4u) << "axis " << axis;
    }
}

TEST(PositionHelpers, HashAndArithmetic) {
    std::set<std::int64_t> hashes;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z) hashes.insert(platform::position_hash({double(x), double(y), double(z)}));
    // 5 * 5 * 5 positions, negative ones included, with no two sharing a hash.
    EXPECT_EQ(hashes.size(), 125u);
    EXPECT_NE(platform::position_hash({31000, 0, 0}), platform::position_hash({-31000, 0, 0}));

    EXPECT_EQ(platform::pos_add({1, 2, 3}, {1, -1, 0.5}), (platform::Position{2, 1, 3.5}));
    EXPECT_EQ(platform::pos_subtract({1, 2, 3}, {1, -1, 0.5}), (platform::Position{0, 3, 2.5}));
    EXPECT_EQ(platform::pos_distance({1, 2, 3}, {4, 6, 3}), 5);
}

}  // namespace
