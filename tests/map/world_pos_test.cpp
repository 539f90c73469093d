// Platform positions to nodes: rounding to the nearest node, and the world's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/map/world_pos.hpp"

namespace {

using engine::map_limit;
using engine::NodePos;

// Halves round upwards for both signs: 0.5 gives 1 and -0.5 gives 0. The accepted range is
// therefore lopsided, with -map_limit - 0.5 still inside and map_limit + 0.5 already out.
TEST(WorldNodePos, RoundsToTheNearestNodeAndStopsAtTheWorldsEdge) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        // Empty means that the position has no node and the conversion must return nothing.
        std::optional<int> node;
    };
    const Case cases[] = {
        {0, 0},
        {0.4999, 0},
        {0.5, 1},
        {-0.5, 0},
        {-0.5000001, -1},
        {-1.7, -2},
        {map_limit + 0.4999, map_limit},
        {map_limit + 0.5, std::nullopt},
        {-map_limit - 0.5, -map_limit},
        {-map_limit - 0.5000001, std::nullopt},
        {4294967296.0, std::nullopt},  // wraps into range if converted carelessly
        {-4294967296.0 + 3, std::nullopt},
        {1e300, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {nan, std::nullopt},
    };
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            // The value is tried on one axis while the others keep distinct valid numbers, so
            // swapped axes show up, and one bad coordinate has to reject the whole position.
            platform::Position p{1, 2, 3};
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = c.v;
            const std::optional<NodePos> got = engine::world_node_pos(p);
            if (!c.node) {
                EXPECT_FALSE(got) << c.v << " on axis " << axis;
                continue;
            }
            // Stops the test here if there is no node, since the lines below dereference the
            // result.
            ASSERT_TRUE(got) << c.v << " on axis " << axis;
            const NodePos want{axis == 0 ? *c.node : 1, axis == 1 ? *c.node : 2, axis == 2 ? *c.node : 3};
            EXPECT_EQ(got->x, want.x) << c.v;
            EXPECT_EQ(got->y, want.y) << c.v;
            EXPECT_EQ(got->z, want.z) << c.v;
        }
    }
}

}  // namespace
