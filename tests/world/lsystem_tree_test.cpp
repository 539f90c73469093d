/*
 * Grows trees from L-system definitions and compares the result with cells worked out by hand.
 * Three stages are checked: expand_tree_text rewrites the axiom round by round, draw_tree walks a
 * text as a turtle and lists nodes, and grow_lsystem_tree puts a tree into the loaded map. The
 * pine definition, pine_at_origin and the expanded text in the text test describe the same tree,
 * so a change to the rules must be carried through all three. The map tests use a fixture with a
 * stone floor at y 0, while the text and turtle tests call the engine functions directly.
 */
#include "engine/world/lsystem_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/world/physics_fixture.hpp"

namespace {

using engine::NodePos;
using engine::TreeNode;
using engine::TreePart;
using platform::LsystemTreeDef;
using platform::Position;

using Cell = std::tuple<int, int, int>;
using Cells = std::map<Cell, std::string>;

// After one round the leading T draws the trunk at y 1 and moves up. The T behind each & draws y 2
// and y 3 before the turtle goes sideways, and the G after each closing bracket climbs one node.
// The A and B left over draw nothing.
LsystemTreeDef pine() {
    LsystemTreeDef def;
    def.axiom = "TABff";
    // The T leaves the turtle at x 1, and every + is a quarter turn. The f runs of 1, 2, 2, 2 and
    // 1 then draw eight needles: (1,0), (1,-1), (0,-1), (-1,-1), (-1,0), (-1,1), (0,1) and (1,1)
    // in x and z.
    def.rules_a = "[&T+f+ff+ff+ff+f]GA";
    // Here G passes over each corner without drawing, so the needles stay at (1,0), (0,-1), (-1,0)
    // and (0,1).
    def.rules_b = "[&T+f+Gf+Gf+Gf]GB";
    def.trunk = "t:trunk";
    def.leaves = "t:needles";
    def.angle = 90;
    def.iterations = 1;
    // With no rounds left out at random, the shape does not depend on the seed and can be compared
    // cell by cell.
    def.random_level = 0;
    def.trunk_type = "single";
    def.thin_branches = true;
    return def;
}

// The pine grown from a base at (0, 1, 0): a trunk three high, a full ring of needles at its
// second node, a cross of four at its third and two needles on top.
Cells pine_at_origin() {
    Cells cells;
    for (int y = 1; y <= 3; ++y) cells[{0, y, 0}] = "t:trunk";
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            if (x != 0 || z != 0) cells[{x, 2, z}] = "t:needles";
    for (const auto& [x, z] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        cells[{x, 3, z}] = "t:needles";
    // The second G has brought the turtle to y 4, where the closing ff of the axiom draws two
    // needles upward.
    cells[{0, 4, 0}] = cells[{0, 5, 0}] = "t:needles";
    return cells;
}

class LsystemTree : public physics_test::PhysicsFixture {
protected:
    LsystemTree() {
        platform::define_node("t:trunk", {});
        platform::NodeDef needles;
        needles.groups.set("leaves", 1);
        platform::define_node("t:needles", needles);
        // In the leaves group like the needles but under another name, so a test can tell a leaf
        // that was kept from one that was overwritten.
        platform::NodeDef leaves;
        leaves.groups.set("leaves", 1);
        platform::define_node("t:leaves", leaves);
    }

    // Every node above the stone floor that is not air, in the loaded nodes -16..15.
    Cells grown() {
        Cells cells;
        for (int x = -16; x <= 15; ++x)
            for (int y = 1; y <= 15; ++y)
                for (int z = -16; z <= 15; ++z) {
                    const std::string name = node_at({double(x), double(y), double(z)});
                    // Unloaded nodes read as "ignore", not "air", so scanning past the loaded
                    // range would add them to the result.
                    if (name != "air") cells[{x, y, z}] = name;
                }
        return cells;
    }
};

TEST_F(LsystemTree, PineRuleGrowsAStraightTrunkWithNarrowingRingsOfNeedles) {
    platform::grow_lsystem_tree({0, 1, 0}, pine());
    EXPECT_EQ(grown(), pine_at_origin());
    EXPECT_EQ(platform::read_node({0, 0, 0}).name, "t:stone");
    // Both nodes lie at y 1: (1, 1, 1) is under the corner needle at (1, 2, 1), while (3, 1, 3) is
    // outside the ring.
    const auto shaded = platform::node_light({1, 1, 1}, 0.5), open = platform::node_light({3, 1, 3}, 0.5);
    ASSERT_TRUE(shaded && open);
    EXPECT_LT(*shaded, *open) << "the needles keep the noon sun off the ground under them";
}

TEST_F(LsystemTree, TrunkTakesLeavesAndReplaceablesWhileLeavesTakeOnlyReplaceables) {
    struct Case {
        Cell at;
        const char* before;
        const char* after;
    };
    // Each cell must be one the pine draws, because the expected map is the whole pine with just
    // these cells replaced.
    const std::vector<Case> cases = {
        {{0, 1, 0}, "t:grass", "t:trunk"},     // trunk over a replaceable node
        {{0, 2, 0}, "t:leaves", "t:trunk"},    // trunk through another tree's leaves
        {{0, 3, 0}, "t:stone", "t:stone"},     // trunk blocked: a gap, the tree goes on
        {{1, 2, 1}, "t:grass", "t:needles"},   // leaves over a replaceable node
        {{-1, 2, 0}, "t:leaves", "t:leaves"},  // leaves never replace leaves
        {{0, 3, 1}, "t:stone", "t:stone"},     // nor anything solid
    };
    for (const Case& c : cases) {
        const auto [x, y, z] = c.at;
        platform::write_node({double(x), double(y), double(z)}, {c.before, 0, 0});
    }
    platform::grow_lsystem_tree({0, 1, 0}, pine());

    Cells expected = pine_at_origin();
    for (const Case& c : cases) expected[c.at] = c.after;
    EXPECT_EQ(grown(), expected);
}

TEST_F(LsystemTree, WritesNothingWhereTheMapIsNotLoaded) {
    // The blocks above y = 15 are not loaded: the top of this pine would lie there.
    platform::grow_lsystem_tree({0, 13, 0}, pine());
    // From base 13 the trunk fills y 13 to 15 and the cross of needles lies at y 15, so only the
    // two top needles, at 16 and 17, are lost.
    EXPECT_EQ(node_at({0, 13, 0}), "t:trunk");
    EXPECT_EQ(node_at({0, 15, 0}), "t:trunk");
    EXPECT_EQ(node_at({1, 15, 0}), "t:needles");
    EXPECT_EQ(node_at({0, 16, 0}), "ignore");
    EXPECT_EQ(map().block({0, 1, 0}), nullptr) << "growing loads no block";

    platform::grow_lsystem_tree({100, 50, 100}, pine());  // wholly outside the loaded area
    // Blocks are 16 nodes wide, so (100, 50, 100) falls in block (6, 3, 6).
    EXPECT_EQ(map().block({6, 3, 6}), nullptr);
}

// Each round turns the A into TA and so adds one trunk node to the first T. Six rounds give height
// 7, and leaving out up to four gives at least 3.
TEST_F(LsystemTree, LeftOutRoundsFollowTheSeededRandomSource) {
    LsystemTreeDef tall = pine();
    tall.axiom = "TA";
    tall.rules_a = "TA";
    tall.iterations = 6;
    tall.random_level = 4;
    const auto trunk_height = [&](int x) {
        int height = 0;
        while (node_at({double(x), double(1 + height), 0}) == "t:trunk") ++height;
        return height;
    };
    std::set<int> heights;
    for (int seed = 1; seed <= 6; ++seed) {
        server().seed_random(seed);
        platform::grow_lsystem_tree({-12, 1, 0}, tall);
        // Seeding again makes the second tree draw the same random numbers as the first, instead
        // of the ones that follow.
        server().seed_random(seed);
        platform::grow_lsystem_tree({-10, 1, 0}, tall);
        const int height = trunk_height(-12);
        EXPECT_EQ(trunk_height(-10), height) << "seed " << seed;
        EXPECT_GE(height, 1 + 6 - 4);
        EXPECT_LE(height, 1 + 6);
        heights.insert(height);
        // Both columns are emptied before the next seed. Otherwise a trunk of 4 grown where one of
        // 7 stood would still be measured as 7.
        for (int x : {-12, -10})
            for (int y = 1; y <= 15; ++y) platform::write_node({double(x), double(y), 0}, {"air", 0, 0});
    }
    EXPECT_GT(heights.size(), 1u) << "some rounds are left out, not always the same number";
}

// Each call has one bad input: an undefined trunk, "ignore" as leaves, an angle that is not a
// number, or a height far outside the map. One scan at the end covers all four, since none may
// leave a node behind.
TEST_F(LsystemTree, BadDefinitionsGrowNothingAndSaySo) {
    LsystemTreeDef unknown_trunk = pine();
    unknown_trunk.trunk = "t:nothing";
    platform::grow_lsystem_tree({0, 1, 0}, unknown_trunk);
    EXPECT_TRUE(server().log().contains("error", "\"t:nothing\" is not a defined node"));

    LsystemTreeDef unknown_leaves = pine();
    unknown_leaves.leaves = "ignore";
    platform::grow_lsystem_tree({0, 1, 0}, unknown_leaves);

    LsystemTreeDef no_angle = pine();
    no_angle.angle = std::numeric_limits<double>::quiet_NaN();
    platform::grow_lsystem_tree({0, 1, 0}, no_angle);

    platform::grow_lsystem_tree({0, 1e9, 0}, pine());
    EXPECT_EQ(grown(), Cells{});
}

TEST(LsystemTreeText, RoundsReplaceAAndBAndStopAtTheLengthLimit) {
    EXPECT_EQ(engine::expand_tree_text(pine(), 0), "TABff");
    // A and B are replaced in the same pass, and the A and B that the rules bring in wait for the
    // next round.
    EXPECT_EQ(engine::expand_tree_text(pine(), 1), "T[&T+f+ff+ff+ff+f]GA[&T+f+Gf+Gf+Gf]GBff");

    LsystemTreeDef doubling;
    doubling.axiom = "A";
    doubling.rules_a = "AA";
    EXPECT_EQ(engine::expand_tree_text(doubling, 3), "AAAAAAAA");
    // The length doubles each round, so it can equal the limit only while max_tree_symbols is a
    // power of two. With another limit the last whole round would be shorter.
    EXPECT_EQ(engine::expand_tree_text(doubling, 1000).size(), engine::max_tree_symbols)
        << "the last round that fits is kept";

    // Both rules are left empty, so A and B disappear, while letters without a rule are copied
    // unchanged.
    LsystemTreeDef vanishing;
    vanishing.axiom = "xAyB";
    EXPECT_EQ(engine::expand_tree_text(vanishing, 5), "xy");
}

// T and f draw at the turtle's place and then move, G moves without drawing and g moves back. An
// unmatched closing bracket is ignored. T follows the trunk type, but F does so only when
// thin_branches is off.
TEST(LsystemTreeTurtle, SymbolsMoveTurnAndDrawAsDocumented) {
    struct Case {
        const char* text;
        platform::TrunkType trunk_type;
        bool thin_branches;
        std::vector<TreeNode> nodes;  // from a base at the origin
    };
    const auto trunk = TreePart::trunk, leaves = TreePart::leaves;
    const std::vector<Case> cases = {
        {"TTf", "single", true, {{{0, 0, 0}, trunk}, {{0, 1, 0}, trunk}, {{0, 2, 0}, leaves}}},
        {"GGgf", "single", true, {{{0, 1, 0}, leaves}}},
        {"&Gf", "single", true, {{{1, 0, 0}, leaves}}},
        {"^Gf", "single", true, {{{-1, 0, 0}, leaves}}},
        {"&+Gf", "single", true, {{{0, 0, -1}, leaves}}},
        {"&-Gf", "single", true, {{{0, 0, 1}, leaves}}},
        {"/&Gf", "single", true, {{{0, 0, -1}, leaves}}},
        {"*&Gf", "single", true, {{{0, 0, 1}, leaves}}},
        {"[&G]f]]", "single", true, {{{0, 0, 0}, leaves}}},
        {"AB", "single", true, {}},
        {"T", "double", true, {{{0, 0, 0}, trunk}, {{1, 0, 0}, trunk}, {{0, 0, 1}, trunk}, {{1, 0, 1}, trunk}}},
        {"T",
         "crossed",
         true,
         {{{0, 0, 0}, trunk}, {{1, 0, 0}, trunk}, {{-1, 0, 0}, trunk}, {{0, 0, 1}, trunk}, {{0, 0, -1}, trunk}}},
        {"F", "double", true, {{{0, 0, 0}, trunk}}},
        {"F", "double", false, {{{0, 0, 0}, trunk}, {{1, 0, 0}, trunk}, {{0, 0, 1}, trunk}, {{1, 0, 1}, trunk}}},
    };
    for (const Case& c : cases) {
        // The angle is not set, so the quarter turns in the table rest on the default of
        // LsystemTreeDef.
        LsystemTreeDef def;
        def.trunk_type = c.trunk_type;
        def.thin_branches = c.thin_branches;
        const auto drawn = engine::draw_tree(c.text, def, {0, 0, 0});
        ASSERT_EQ(drawn.size(), c.nodes.size()) << c.text << " " << c.trunk_type;
        // Nodes are compared by index, so the order of drawing matters too. The size check above
        // keeps the index inside both lists.
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].pos, c.nodes[i].pos) << c.text << " node " << i;
            EXPECT_EQ(drawn[i].part, c.nodes[i].part) << c.text << " node " << i;
        }
    }
}

TEST(LsystemTreeTurtle, DrawsNothingBeyondItsReach) {
    LsystemTreeDef def;
    // The first f stands exactly at the reach and is still drawn; the second is one node further
    // and is dropped. Reach counts from the base, here y 5, not from the origin.
    const std::string text = std::string(engine::max_tree_reach, 'G') + "ff";
    const auto drawn = engine::draw_tree(text, def, {5, 5, 5});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].pos, (NodePos{5, 5 + engine::max_tree_reach, 5}));
}

}  // namespace
