/*
 * Checks the tree growers, which write trunk, leaves, apples and roots into a list of content ids
 * laid over a box. Each test prepares the list, grows a tree from a seed and reads cells back by
 * name. Two tests replay the seed through a second random source and predict the cells, so they
 * depend on the exact number and order of the grower's draws. Others grow many seeds for bounds
 * and proportions, or put obstacles, unloaded cells and box edges in the way.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <set>
#include <string>
#include <tuple>

#include "mods/default/default.hpp"
#include "mods/default/trees.hpp"
#include "platform/noise.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::BoxIndexer;
using platform::ContentId;
using platform::ContentList;
using platform::Position;
using Cell = std::tuple<int, int, int>;

// A content list over a box of air with a dirt floor at y 0; the trunk's foot stands at
// (0, 1, 0) on a sapling.
class TreeGrowers : public ::testing::Test {
protected:
    // The server comes first because the names looked up below are registered by the module it
    // loads. The area and list must be set before put(), which uses both.
    TreeGrowers() : t_({{"default", {}, mods::load_default}}) {
        area = platform::make_voxel_area({-8, -1, -8}, {8, 20, 8});
        data = ContentList(std::vector<ContentId>(static_cast<std::size_t>(area.volume()), id("air")));
        for (int x = -8; x <= 8; ++x)
            for (int z = -8; z <= 8; ++z) put(x, 0, z, "default:dirt");
        put(0, 1, 0, "default:sapling");
    }

    static ContentId id(const std::string& name) { return platform::node_content_id(name); }
    // Coordinates are not checked, so they have to lie inside the current area.
    void put(int x, int y, int z, const std::string& name) { data[platform::area_index(area, x, y, z)] = id(name); }
    std::string at(int x, int y, int z) const {
        return platform::content_name(data[platform::area_index(area, x, y, z)]);
    }

    void grow_tree(std::int64_t seed, bool apples = false) { mods::trees::grow_tree(data, area, foot, apples, seed); }
    void grow_jungletree(std::int64_t seed) { mods::trees::grow_jungletree(data, area, foot, seed); }

    // Every cell holding `name`.
    std::set<Cell> cells_of(const std::string& name) const {
        // Scans the fixture's full box by fixed limits, so it must not be used after a test swaps
        // in a smaller area.
        std::set<Cell> out;
        const ContentId wanted = id(name);
        for (int z = -8; z <= 8; ++z)
            for (int y = -1; y <= 20; ++y)
                for (int x = -8; x <= 8; ++x)
                    if (data[platform::area_index(area, x, y, z)] == wanted) out.insert({x, y, z});
        return out;
    }
    // Takes the foot at y 1 for granted and climbs until the node above differs, so a gap or an
    // obstacle ends the count. With no trunk above the foot it returns 1.
    int trunk_top(const std::string& trunk) const {
        int y = 1;
        while (at(0, y + 1, 0) == trunk) ++y;
        return y;
    }

    frostvale_test::TestServer t_;
    const Position foot{0, 1, 0};
    BoxIndexer area;
    ContentList data;
};

TEST_F(TreeGrowers, SameSeedSameTreeAndOtherSeedsOtherTrees) {
    // Each tree must grow from this untouched copy: a cell already filled by an earlier tree would
    // change the outcome.
    const ContentList before = data;
    grow_tree(77, true);
    const ContentList first = data;
    data = before;
    grow_tree(77, true);
    EXPECT_EQ(data.raw(), first.raw());

    std::set<std::vector<ContentId>> shapes;
    for (int seed = 1; seed <= 10; ++seed) {
        data = before;
        grow_jungletree(seed);
        shapes.insert(data.raw());
    }
    // The set merges identical trees, so ten seeds may coincide now and then, but at least six
    // shapes must differ.
    EXPECT_GT(shapes.size(), 5u);
}

// The apple tree reproduced from its draws in their fixed order: the height, eight blob
// corners (x, y, z), then one draw per leaf cell in placing order (x outermost, z innermost).
TEST_F(TreeGrowers, AppleTreeFollowsItsOrderOfDraws) {
    for (std::int64_t seed : {1, 4242, 99999}) {
        SCOPED_TRACE(seed);
        // Also needed after growing, to tell which cells were air when the leaves were placed.
        const ContentList before = data;
        grow_tree(seed, true);

        platform::RandomSource g = platform::seeded_random(seed);
        const int h = platform::random_next(g, 4, 5);
        // Starts with the 3 by 3 by 3 core around the trunk's top, which costs no draws.
        std::set<Cell> marked;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) marked.insert({x, y, z});
        for (int b = 0; b < 8; ++b) {
            // Separate declarators run from left to right, which keeps the draws in x, y, z order;
            // as arguments of one call their order would be unspecified. Each corner starts a 2 by
            // 2 by 2 blob, so x from -2 to 1 covers offsets -2 to 2, the range checked below.
            // Cells shared by several blobs are marked once.
            const int cx = platform::random_next(g, -2, 1), cy = platform::random_next(g, -1, 1),
                      cz = platform::random_next(g, -2, 1);
            for (int x = cx; x <= cx + 1; ++x)
                for (int y = cy; y <= cy + 1; ++y)
                    for (int z = cz; z <= cz + 1; ++z) marked.insert({x, y, z});
        }
        // The foot at y 1 counts as part of the height, so a height of 4 puts the top at y 4.
        const int top = 1 + h - 1;
        EXPECT_EQ(trunk_top("default:tree"), top);
        for (int ox = -2; ox <= 2; ++ox)
            for (int oy = -1; oy <= 2; ++oy)
                for (int oz = -2; oz <= 2; ++oz) {
                    const bool trunk = ox == 0 && oz == 0 && oy <= 0;
                    const bool air =
                        !trunk && platform::content_name(before[platform::area_index(area, ox, top + oy, oz)]) == "air";
                    // Trunk cells are compared with themselves here, since trunk_top() has already
                    // vouched for them.
                    std::string expected = air ? "air" : at(ox, top + oy, oz);
                    // A draw is taken just for marked cells that were air. One draw too many or
                    // too few here would shift every later prediction. Values 1 to 10 out of 100
                    // make an apple.
                    if (air && marked.contains({ox, oy, oz}))
                        expected = platform::random_next(g, 1, 100) <= 10 ? "default:apple" : "default:leaves";
                    ASSERT_EQ(at(ox, top + oy, oz), expected) << ox << "," << oy << "," << oz;
                }
        data = before;
    }
}

TEST_F(TreeGrowers, ApplesTakeAboutOneLeafInTenOfTheSameTree) {
    int apples = 0, cells = 0;
    const ContentList before = data;
    for (int seed = 1; seed <= 60; ++seed) {
        data = before;
        grow_tree(seed, false);
        const auto plain_trunk = cells_of("default:tree");
        const auto plain_leaves = cells_of("default:leaves");
        data = before;
        grow_tree(seed, true);
        EXPECT_EQ(cells_of("default:tree"), plain_trunk);
        // Leaves and apples together must equal the crown grown without apples: turning apples on
        // may swap leaves but not move the tree.
        std::set<Cell> crown = cells_of("default:leaves");
        const auto grown_apples = cells_of("default:apple");
        crown.insert(grown_apples.begin(), grown_apples.end());
        EXPECT_EQ(crown, plain_leaves);
        apples += static_cast<int>(grown_apples.size());
        cells += static_cast<int>(crown.size());
    }
    // Brackets the expected tenth loosely. For 3000 crown cells about 300 apples are expected, and
    // anything from 151 to 499 passes.
    EXPECT_GT(apples, cells / 20);
    EXPECT_LT(apples, cells / 6);
}

struct ShapeCase {
    const char* what;
    bool jungle;
    const char* trunk;
    const char* leaves;
    int min_h, max_h;
    Cell leaf_lo, leaf_hi;  // leaf box offsets from the trunk's top
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

// TreeGrowers is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class TreeShapes : public TreeGrowers, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TreeShapes, HeightAndCrownStayWithinTheirBounds) {
    const ShapeCase& c = GetParam();
    const ContentList before = data;
    std::set<int> heights;
    for (int seed = 1; seed <= 120; ++seed) {
        data = before;
        c.jungle ? grow_jungletree(seed) : grow_tree(seed);
        const int top = trunk_top(c.trunk);
        heights.insert(top);  // the foot is at y 1, so the top's height is the trunk's
        for (const auto& [x, y, z] : cells_of(c.leaves)) {
            const auto [lx, ly, lz] = c.leaf_lo;
            const auto [hx, hy, hz] = c.leaf_hi;
            // Only y is taken relative to the top, as the trunk stands at x 0 and z 0.
            ASSERT_TRUE(x >= lx && x <= hx && y - top >= ly && y - top <= hy && z >= lz && z <= hz)
                << c.what << " seed " << seed << " leaf at " << x << "," << y << "," << z;
        }
        // The core around the top is always leafy, except the trunk itself.
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (x != 0 || z != 0 || y > 0) {
                        ASSERT_EQ(at(x, top + y, z), c.leaves) << c.what << " seed " << seed;
                    }
    }
    EXPECT_EQ(*heights.begin(), c.min_h) << c.what;
    EXPECT_EQ(*heights.rbegin(), c.max_h) << c.what;
    // Together with the two ends this proves that no height is missing: for the jungle tree, 8 to
    // 12 must give five different values over the 120 seeds.
    EXPECT_EQ(static_cast<int>(heights.size()), c.max_h - c.min_h + 1) << c.what;
}

// The suffix is chosen from the flag because "jungle tree" contains a space, which GoogleTest does
// not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Growers, TreeShapes,
    ::testing::Values(
        ShapeCase{"tree", false, "default:tree", "default:leaves", 4, 5, {-2, -1, -2}, {2, 2, 2}},
        ShapeCase{"jungle tree", true, "default:jungletree", "default:jungleleaves", 8, 12, {-3, -2, -3}, {3, 2, 3}}),
    [](const auto& test) { return test.param.jungle ? std::string("jungle") : std::string("plain"); });

TEST_F(TreeGrowers, NodesInTheWayStayAndTheTrunkGoesOnAboveThem) {
    // Both obstacles are certain to be met. The trunk's top is at y 4 or 5 and the crown spans one
    // below to two above it, so y 6 always cuts through the crown.
    put(0, 3, 0, "default:stone");  // a low ceiling over the sapling
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) put(x, 6, z, "default:glass");  // a plate through the crown
    const auto glass = cells_of("default:glass");
    grow_tree(5);
    EXPECT_EQ(at(0, 1, 0), "default:tree");  // the sapling's cell is replaced
    EXPECT_EQ(at(0, 2, 0), "default:tree");
    EXPECT_EQ(at(0, 3, 0), "default:stone");
    // The shortest trunk ends at y 4, so this cell is trunk for any seed.
    EXPECT_EQ(at(0, 4, 0), "default:tree");
    EXPECT_EQ(cells_of("default:glass"), glass);
    EXPECT_EQ(at(0, 0, 0), "default:dirt");
}

// Cells that read "ignore" are not loaded: no grower writes into them, not even the foot.
TEST_F(TreeGrowers, CellsThatAreNotLoadedAreNeverWritten) {
    // A jungle trunk is at least 8 high, so it must run into the unloaded cells from y 4 up.
    for (int x = -8; x <= 8; ++x)
        for (int y = 4; y <= 20; ++y)
            for (int z = -8; z <= 8; ++z) put(x, y, z, "ignore");
    const auto unloaded = cells_of("ignore");
    const ContentList before = data;
    grow_jungletree(3);
    EXPECT_EQ(cells_of("ignore"), unloaded);
    EXPECT_EQ(at(0, 3, 0), "default:jungletree");

    data = before;
    // An unloaded foot is skipped like any other cell and does not stop the tree: the trunk begins
    // at y 2.
    put(0, 1, 0, "ignore");
    grow_tree(3);
    EXPECT_EQ(at(0, 1, 0), "ignore");
    EXPECT_EQ(at(0, 2, 0), "default:tree");
}

TEST_F(TreeGrowers, CellsOutsideTheAreaAreSkipped) {
    // A small area: the foot in a corner, the crown mostly outside.
    area = platform::make_voxel_area({0, 0, 0}, {2, 3, 2});
    // Area and list are replaced together, since the list must have one entry per cell: here 3 by
    // 4 by 3, or 36.
    data = ContentList(std::vector<ContentId>(static_cast<std::size_t>(area.volume()), id("air")));
    grow_jungletree(11);
    EXPECT_EQ(at(0, 1, 0), "default:jungletree");
    EXPECT_EQ(at(0, 3, 0), "default:jungletree");
    // Grown over the jungle tree with no check of the result; the call just has to cope with a
    // crown that leaves the box.
    grow_tree(11, true);

    // A list that does not fit its area is left as it is.
    ContentList short_list(std::vector<ContentId>(5, id("air")));
    // Five entries against 36 cells: the grower must notice the mismatch before writing.
    mods::trees::grow_tree(short_list, area, foot, true, 11);
    EXPECT_EQ(short_list.raw(), std::vector<ContentId>(5, id("air")));
}

// The nine root draws come first, the centre's included; each root goes one below where
// that cell is air, else beside the foot where that one is air.
TEST_F(TreeGrowers, JungleRootsFollowTheirDraws) {
    for (int z = -1; z <= 1; ++z) put(-1, 0, z, "air");  // holes in the ground west of the foot
    const std::int64_t seed = 8;
    grow_jungletree(seed);

    platform::RandomSource g = platform::seeded_random(seed);
    int roots = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            // Two of the three values give a root.
            const bool root = platform::random_next(g, 1, 3) >= 2;
            // Skipped only after drawing, because the centre uses up a draw as well and leaving it
            // out would shift the ones that follow.
            if (dx == 0 && dz == 0) continue;  // sapling and ground: nothing written
            roots += root;
            // West of the foot the ground is a hole, so a root fills y 0 and the cell above stays
            // air. Elsewhere dirt blocks y 0 and the root lies at y 1.
            const std::string lower = dx == -1 && root ? "default:jungletree" : (dx == -1 ? "air" : "default:dirt");
            const std::string level = dx != -1 && root ? "default:jungletree" : "air";
            EXPECT_EQ(at(dx, 0, dz), lower) << dx << "," << dz;
            EXPECT_EQ(at(dx, 1, dz), level) << dx << "," << dz;
        }
    // Guards against a seed without roots, for which the loop would prove little.
    EXPECT_GT(roots, 0);
    // The height is the tenth draw, so a match also confirms that the grower used exactly nine for
    // the roots.
    EXPECT_EQ(trunk_top("default:jungletree"), platform::random_next(g, 8, 12));
    EXPECT_EQ(at(0, 0, 0), "default:dirt");
}

}  // namespace
