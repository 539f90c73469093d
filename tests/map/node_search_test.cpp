/*
 * Checks the two node searches: the nearest match around a point, and every match in a box. Both
 * take node names or "group:" entries, and a nearby search can also look for "ignore", which
 * stands for space that is not loaded.
 */
#include <gtest/gtest.h>

#include "tests/map/map_fixture.hpp"

using platform::Position;

namespace {

class NodeSearchTest : public frostvale_test::MapFixture {
protected:
    NodeSearchTest() {
        // Two nodes share the group with different ratings, so a group search has to accept both;
        // dirt is in no group.
        define_plain("t:stone", {{"stone", 1}});
        define_plain("t:cobble", {{"stone", 2}});
        define_plain("t:dirt");
    }
};

TEST_F(NodeSearchTest, NearbyFindsNamesGroupsAndTheNearestShellFirst) {
    platform::write_node({3, 0, 0}, {"t:stone"});
    platform::write_node({1, 1, 0}, {"t:cobble"});
    platform::write_node({0, 0, -2}, {"t:dirt"});
    struct Case {
        std::vector<std::string> names;
        int radius;
        std::optional<Position> found;
    };
    const Case cases[] = {
        {{"t:stone"}, 3, Position{3, 0, 0}},
        {{"t:stone"}, 2, std::nullopt},
        {{"group:stone"}, 5, Position{1, 1, 0}},  // cobble lies in the nearer shell
        {{"t:stone", "t:dirt"}, 5, Position{0, 0, -2}},
        {{"t:unknown"}, 5, std::nullopt},
        {{}, 5, std::nullopt},
        {{"ignore"}, 15, std::nullopt},  // the blocks around are all loaded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::find_nearby_node({0, 0, 0}, c.radius, c.names), c.found)
            << (c.names.empty() ? "" : c.names[0]) << " r=" << c.radius;
    }
    EXPECT_EQ(platform::find_nearby_node({0, 0, 0}, 3, "t:stone"), (Position{3, 0, 0}));
}

TEST_F(NodeSearchTest, NearbyIgnoreMatchesSpaceNotLoaded) {
    // Loaded space ends at x = 47, the edge of the map chunk the fixture's blocks lie in.
    const auto found = platform::find_nearby_node({46, 0, 0}, 2, std::vector<std::string>{"ignore"});
    ASSERT_TRUE(found.has_value());
    // The radius of 2 just reaches 48. Only x is checked, since other nodes with that x are in
    // reach too.
    EXPECT_EQ(found->x, 48);
}

TEST_F(NodeSearchTest, BoxFindsEveryMatchCornersIncluded) {
    platform::write_node({0, 0, 0}, {"t:stone"});
    platform::write_node({4, 4, 4}, {"t:cobble"});
    platform::write_node({5, 4, 4}, {"t:stone"});  // just outside
    // The corners are given high end first, so the search has to sort them itself.
    const auto found = platform::find_nodes_in_box({4, 4, 4}, {0, 0, 0}, {"group:stone"});
    EXPECT_EQ(found, (std::vector<Position>{{0, 0, 0}, {4, 4, 4}}));
    EXPECT_TRUE(platform::find_nodes_in_box({-1e9, -1e9, -1e9}, {1e9, 1e9, 1e9}, {"t:stone"}).empty())
        << "a box beyond the search bound finds nothing";
}

}  // namespace
