#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/world/world_step.hpp"
#include "tests/map/map_fixture.hpp"

using platform::NodeRecord;
using platform::Position;

namespace {

struct Acted {
    Position pos;
    NodeRecord node;
};

// The loaded area is the 3x3x3 blocks covering -16..31 on each axis, all air.
class PeriodicActionsTest : public frostvale_test::MapFixture {
protected:
    struct RuleSpec {
        std::vector<std::string> names;
        std::vector<std::string> neighbors = {};
        double interval = 1;
        int chance = 1;
        std::function<void(const Position&)> then = {};
    };

    // Adds a rule recording what it acts on; answers that record (stable while the test runs).
    std::vector<Acted>& add_rule(RuleSpec spec) {
        auto& record = records_.emplace_back();
        platform::PeriodicNodeAction rule;
        rule.node_names = std::move(spec.names);
        rule.neighbors = std::move(spec.neighbors);
        rule.interval = spec.interval;
        rule.chance = spec.chance;
        rule.action = [&record, then = std::move(spec.then)](const Position& p, const NodeRecord& n, int, int) {
            record.push_back({p, n});
            if (then) then(p);
        };
        platform::add_periodic_node_action(std::move(rule));
        return record;
    }

    void run(double dtime) { engine::run_periodic_actions(server(), dtime); }

    void put(const Position& p, const std::string& name, std::uint8_t param2 = 0) {
        platform::write_node(p, {name, 0, param2});
    }

    void fill_block(const Position& origin, const std::string& name) {
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) put({origin.x + x, origin.y + y, origin.z + z}, name);
    }

    // The positions in a record, sorted; the record is emptied.
    static std::vector<Position> take(std::vector<Acted>& record) {
        std::vector<Position> out;
        for (const auto& a : record) out.push_back(a.pos);
        record.clear();
        std::sort(out.begin(), out.end(), [](const Position& a, const Position& b) {
            return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
        });
        return out;
    }

private:
    std::deque<std::vector<Acted>> records_;
};

TEST_F(PeriodicActionsTest, ChanceOneActsOnEveryMatchingNodeOncePerInterval) {
    define_plain("t:a");
    define_plain("t:b");
    // Corners of the loaded area and both sides of block borders.
    const std::vector<Position> targets = {{-16, -16, -16}, {0, 0, 0}, {15, 15, 15}, {16, 0, 0}, {31, 31, 31}};
    for (std::size_t i = 0; i < targets.size(); ++i) put(targets[i], "t:a", static_cast<std::uint8_t>(i));
    put({1, 0, 0}, "t:b");
    auto& acted = add_rule({.names = {"t:a"}, .interval = 2});

    for (int i = 0; i < 19; ++i) run(0.1);  // 1.9 s: not yet
    EXPECT_TRUE(acted.empty());
    run(0.1);
    ASSERT_EQ(acted.size(), targets.size());
    for (const auto& a : acted) {
        const auto at = std::find(targets.begin(), targets.end(), a.pos);
        ASSERT_NE(at, targets.end());
        EXPECT_EQ(a.node, (NodeRecord{"t:a", 0, static_cast<std::uint8_t>(at - targets.begin())}));
    }
    acted.clear();
    run(1.9);
    EXPECT_TRUE(acted.empty());
    run(0.1);
    EXPECT_EQ(take(acted).size(), targets.size());
    // A long step runs the rule once, not once per interval it covers.
    run(9);
    EXPECT_EQ(take(acted).size(), targets.size());
}

TEST_F(PeriodicActionsTest, EachRuleKeepsItsOwnInterval) {
    define_plain("t:a");
    put({0, 0, 0}, "t:a");
    auto& fast = add_rule({.names = {"t:a"}, .interval = 1});
    auto& slow = add_rule({.names = {"t:a"}, .interval = 3});
    for (int i = 0; i < 6; ++i) run(1);
    EXPECT_EQ(fast.size(), 6u);
    EXPECT_EQ(slow.size(), 2u);
}

TEST_F(PeriodicActionsTest, ChanceDrawsAboutOneInNFromTheServerRandomSource) {
    // One full block of its own node per chance, so the rules run side by side.
    struct Case {
        int chance;
        std::string node;
        Position origin;
        std::vector<Acted>* acted = nullptr;
    };
    std::vector<Case> cases = {{2, "t:half", {0, 0, 0}}, {4, "t:quarter", {-16, 0, 0}}, {10, "t:tenth", {0, -16, 0}}};
    for (auto& c : cases) {
        define_plain(c.node);
        fill_block(c.origin, c.node);
        c.acted = &add_rule({.names = {c.node}, .chance = c.chance});
    }
    server().seed_random(77);
    run(1);
    std::vector<std::vector<Position>> first;
    for (auto& c : cases) {
        const double expected = 4096.0 / c.chance;
        EXPECT_GT(static_cast<double>(c.acted->size()), expected * 0.85) << c.node;
        EXPECT_LT(static_cast<double>(c.acted->size()), expected * 1.15) << c.node;
        first.push_back(take(*c.acted));
    }
    // The same seed picks the same nodes.
    server().seed_random(77);
    run(1);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(take(*cases[i].acted), first[i]) << cases[i].node;
}

TEST_F(PeriodicActionsTest, ChanceHoldsForTheNodesWithNeighboursOverManyBlocks) {
    define_plain("t:a");
    define_plain("t:n");
    // Four blocks of t:a, each cut by a plane of t:n at z 8: only the 512 nodes beside it qualify.
    const std::vector<Position> origins = {{0, 0, 0}, {-16, 0, 0}, {0, -16, 0}, {-16, -16, 0}};
    for (const Position& o : origins) {
        fill_block(o, "t:a");
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) put({o.x + x, o.y + y, o.z + 8}, "t:n");
    }
    auto& acted = add_rule({.names = {"t:a"}, .neighbors = {"t:n"}, .chance = 8});
    server().seed_random(5);
    constexpr int passes = 8;
    for (int i = 0; i < passes; ++i) run(1);
    const double expected = passes * 4 * 512 / 8.0;
    EXPECT_GT(static_cast<double>(acted.size()), expected * 0.9);
    EXPECT_LT(static_cast<double>(acted.size()), expected * 1.1);
    for (const Acted& a : acted) EXPECT_TRUE(a.pos.z == 7 || a.pos.z == 9) << a.pos.z;
}

TEST_F(PeriodicActionsTest, NeighbourTestCoversThe26AroundAndReadsAcrossBlocks) {
    define_plain("t:a");
    define_plain("t:n");
    auto& acted = add_rule({.names = {"t:a"}, .neighbors = {"t:n"}});
    struct Case {
        Position offset;
        bool acts;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, true}, {{0, -1, 0}, true},   {{1, 1, 0}, true},  {{0, -1, 1}, true},
        {{1, 1, 1}, true}, {{-1, -1, -1}, true}, {{2, 0, 0}, false}, {{0, 2, -1}, false},
    };
    // An interior node, and nodes on block corners whose neighbours lie in seven other blocks.
    for (const Position centre : {Position{8, 8, 8}, Position{15, 15, 15}, Position{0, 0, 0}}) {
        put(centre, "t:a");
        for (const Case& c : cases) {
            const Position n{centre.x + c.offset.x, centre.y + c.offset.y, centre.z + c.offset.z};
            put(n, "t:n");
            run(1);
            EXPECT_EQ(take(acted).size(), c.acts ? 1u : 0u)
                << "centre " << centre.x << "," << centre.y << "," << centre.z << " offset " << c.offset.x << ","
                << c.offset.y << "," << c.offset.z;
            put(n, "air");
        }
        put(centre, "air");
    }
}

TEST_F(PeriodicActionsTest, InABlockFullOfTheRulesNodesExactlyThoseBesideANeighbourAct) {
    define_plain("t:a");
    define_plain("t:n");
    fill_block({0, 0, 0}, "t:a");
    // Inside the block, across a face, an edge and a corner of it.
    const std::vector<Position> neighbours = {{8, 8, 8}, {16, 3, 4}, {-1, 16, 5}, {16, 16, 16}};
    for (const Position& n : neighbours) put(n, "t:n");
    auto& acted = add_rule({.names = {"t:a"}, .neighbors = {"t:n"}});
    run(1);
    std::vector<Position> expected;
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Position p{double(x), double(y), double(z)};
                if (p == neighbours[0]) continue;
                const bool beside = std::any_of(neighbours.begin(), neighbours.end(), [&](const Position& n) {
                    return p != n && std::abs(p.x - n.x) <= 1 && std::abs(p.y - n.y) <= 1 && std::abs(p.z - n.z) <= 1;
                });
                if (beside) expected.push_back(p);
            }
    EXPECT_EQ(take(acted), expected);
}

TEST_F(PeriodicActionsTest, NeitherTheNodeItselfNorUnloadedSpaceIsANeighbour) {
    define_plain("t:a");
    auto& self = add_rule({.names = {"t:a"}, .neighbors = {"t:a"}});
    auto& unloaded = add_rule({.names = {"t:a"}, .neighbors = {"ignore"}});
    put({31, 5, 5}, "t:a");  // x 32 is not loaded
    run(1);
    EXPECT_TRUE(self.empty());
    EXPECT_TRUE(unloaded.empty());
}

TEST_F(PeriodicActionsTest, GroupEntriesMatchDefinedMembersAndNamesMatchWithoutDefinition) {
    define_plain("t:snow", {{"cold", 1}});
    define_plain("t:ice", {{"cold", 3}});
    define_plain("t:warm", {{"cold", 0}});
    platform::define_alias("old:snow", "t:snow");
    put({0, 0, 0}, "t:snow");
    put({1, 0, 0}, "t:ice");
    put({2, 0, 0}, "t:warm");
    // Nodes whose type is not defined, as a stored world may hold them.
    map().set_cell({3, 0, 0}, {registry().content_id("gone:thing"), 0, 0});
    map().set_cell({4, 0, 0}, {registry().content_id("gone:other"), 0, 0});

    struct Case {
        std::vector<std::string> names;
        std::vector<double> xs;  // x of the nodes acted on; y = z = 0
        std::vector<Acted>* acted = nullptr;
    };
    std::vector<Case> cases = {
        {{"group:cold"}, {0, 1}},
        {{"group:cold", "gone:thing"}, {0, 1, 3}},
        {{"old:snow", ":t:ice"}, {0, 1}},
        // The definition assumed for undefined names has groups of its own; they do not count.
        {{"group:oddly_breakable_by_hand"}, {}},
        {{"group:nothing", "never:placed", "group:"}, {}},
    };
    for (auto& c : cases) c.acted = &add_rule({.names = c.names});
    run(1);
    for (auto& c : cases) {
        std::vector<Position> expected;
        for (double x : c.xs) expected.push_back({x, 0, 0});
        EXPECT_EQ(take(*c.acted), expected) << ::testing::PrintToString(c.names);
    }

    // Definitions made later join the groups and names from the next run on.
    define_plain("t:frost", {{"cold", 2}});
    put({5, 0, 0}, "t:frost");
    define_plain("never:placed");
    put({6, 0, 0}, "never:placed");
    run(1);
    EXPECT_EQ(take(*cases[0].acted), (std::vector<Position>{{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(take(*cases[4].acted), (std::vector<Position>{{6, 0, 0}}));
}

TEST_F(PeriodicActionsTest, ABlockSkippedOnceIsSeenAgainAfterAnyKindOfWrite) {
    define_plain("t:a");
    put({0, 0, 0}, "t:a");
    auto& acted = add_rule({.names = {"t:a"}});
    run(1);
    ASSERT_EQ(acted.size(), 1u);
    acted.clear();

    // Each writer puts the node into a block that held none of it at the last run.
    struct Case {
        const char* writer;
        Position at;
        std::function<void(const Position&)> write;
    };
    const std::vector<Case> cases = {
        {"write_node", {20, 0, 0}, [&](const Position& p) { put(p, "t:a"); }},
        {"swap_node_keep_meta", {0, 20, 0}, [](const Position& p) { platform::swap_node_keep_meta(p, {"t:a"}); }},
        {"commit_region",
         {0, 0, 20},
         [](const Position& p) {
             auto buffer = platform::open_voxel_buffer();
             const auto [lo, hi] = platform::load_region(buffer, p, p);
             auto ids = platform::get_content_ids(buffer);
             ids[platform::make_voxel_area(lo, hi).index(p.x, p.y, p.z)] = platform::node_content_id("t:a");
             platform::set_content_ids(buffer, std::move(ids));
             platform::commit_region(buffer);
         }},
        {"new block",
         {-10, 0, 0},
         [&](const Position& p) {
             map().unload_block({-1, 0, 0});
             auto& block = map().create_block({-1, 0, 0});
             block.content[engine::local_index(engine::to_node_pos(p))] = registry().content_id("t:a");
         }},
    };
    std::vector<Position> expected = {{0, 0, 0}};
    for (const Case& c : cases) {
        c.write(c.at);
        expected.push_back(c.at);
        run(1);
        auto got = take(acted);
        std::sort(expected.begin(), expected.end(), [](const Position& a, const Position& b) {
            return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
        });
        EXPECT_EQ(got, expected) << c.writer;
    }
}

TEST_F(PeriodicActionsTest, ABlockReplacedInPlaceIsActedOnAsItIsNow) {
    define_plain("t:a");
    put({0, 0, 0}, "t:a");
    put({20, 0, 0}, "t:a");
    // A block holding the rule's node, taking the place of a loaded one that also held it.
    const auto replace = [&](engine::BlockPos bp, int local_x) {
        auto& block = map().create_block(bp);
        block.content[engine::local_index({local_x, 0, 0})] = registry().content_id("t:a");
        map().note_content_changed(block);
    };
    auto& acted = add_rule({.names = {"t:a"}, .then = [&](const Position& p) {
                                if (p == Position{0, 0, 0}) replace({1, 0, 0}, 7);  // ahead in this run
                            }});
    run(1);
    EXPECT_EQ(take(acted), (std::vector<Position>{{0, 0, 0}, {23, 0, 0}}));
    replace({0, 0, 0}, 2);  // between runs
    run(1);
    EXPECT_EQ(take(acted), (std::vector<Position>{{2, 0, 0}, {23, 0, 0}}));
}

TEST_F(PeriodicActionsTest, NodesChangedDuringARunAreSeenAsTheyAreWhenReached) {
    define_plain("t:a");
    define_plain("t:b");
    // Nodes are visited x fastest, then y, then z, block by block.
    put({0, 0, 0}, "t:a");
    put({1, 0, 0}, "t:a");
    put({2, 0, 0}, "t:a");
    auto& acted = add_rule({.names = {"t:a", "t:b"}, .then = [&](const Position& p) {
                                if (p != Position{0, 0, 0}) return;
                                put({1, 0, 0}, "air");   // ahead in this block: gone when reached
                                put({5, 0, 0}, "t:a");   // ahead in this block: new when reached
                                put({0, 3, 0}, "t:b");   // a content this block did not hold before
                                put({20, 0, 0}, "t:a");  // in a block that held none at the start
                            }});
    run(1);
    EXPECT_EQ(take(acted), (std::vector<Position>{{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {20, 0, 0}, {0, 3, 0}}));
}

TEST_F(PeriodicActionsTest, AnActionThatUnloadsItsBlockOrThrowsStopsOnlyItself) {
    define_plain("t:a");
    put({0, 0, 0}, "t:a");
    put({1, 0, 0}, "t:a");     // same block as the unloading node: not reached
    put({-5, -5, -5}, "t:a");  // throws
    put({-4, -5, -5}, "t:a");
    put({20, 20, 20}, "t:a");
    auto& acted = add_rule({.names = {"t:a"}, .then = [&](const Position& p) {
                                if (p == Position{0, 0, 0}) map().unload_block({0, 0, 0});
                                if (p == Position{-5, -5, -5}) throw std::runtime_error("melted");
                            }});
    run(1);
    EXPECT_EQ(take(acted), (std::vector<Position>{{-5, -5, -5}, {-4, -5, -5}, {0, 0, 0}, {20, 20, 20}}));
    EXPECT_TRUE(server().log().contains("error", "melted"));
}

// Eight blocks full of the rule's node: too many to visit in one step.
class SpreadPassTest : public PeriodicActionsTest {
protected:
    static constexpr int blocks = 8;
    static constexpr int nodes = blocks * 4096;

    SpreadPassTest() {
        define_plain("t:a");
        for (int b = 0; b < blocks; ++b)
            fill_block({-16.0 + 16 * (b % 2), -16.0 + 16 * (b / 2 % 2), -16.0 + 16 * (b / 4)}, "t:a");
    }
};

TEST_F(SpreadPassTest, APassIsSpreadOverTheStepsOfItsIntervalAndReachesEveryNodeOnce) {
    auto& acted = add_rule({.names = {"t:a"}, .interval = 2});
    for (int i = 0; i < 19; ++i) run(0.1);
    EXPECT_TRUE(acted.empty());
    std::vector<Position> seen;
    std::size_t most_in_a_step = 0;
    int steps_acting = 0;
    for (int i = 0; i < 20; ++i) {  // the pass begun at 2 s, up to the step before the next
        run(0.1);
        const auto got = take(acted);
        most_in_a_step = std::max(most_in_a_step, got.size());
        steps_acting += !got.empty();
        seen.insert(seen.end(), got.begin(), got.end());
    }
    EXPECT_LE(most_in_a_step, 4096u);
    EXPECT_GE(steps_acting, blocks);
    std::sort(seen.begin(), seen.end(),
              [](const Position& a, const Position& b) { return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x); });
    EXPECT_EQ(seen.size(), std::size_t{nodes});
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());

    // A step that reaches the next interval early finishes what the pass has left before
    // the next pass begins; a step as long as the interval carries the whole new pass.
    run(0.1);
    const std::size_t first_share = take(acted).size();
    EXPECT_GT(first_share, 0u);
    run(2);
    EXPECT_EQ(take(acted).size(), std::size_t{2 * nodes} - first_share);
}

TEST_F(SpreadPassTest, ChanceHoldsOverSpreadPasses) {
    auto& acted = add_rule({.names = {"t:a"}, .interval = 1, .chance = 4});
    server().seed_random(9);
    constexpr int intervals = 4;
    // Up to the step before a fifth pass begins: the fourth has then visited every block.
    for (int i = 0; i < intervals * 10 + 9; ++i) run(0.1);
    const double expected = intervals * nodes / 4.0;
    EXPECT_GT(static_cast<double>(acted.size()), expected * 0.95);
    EXPECT_LT(static_cast<double>(acted.size()), expected * 1.05);
}

}  // namespace
