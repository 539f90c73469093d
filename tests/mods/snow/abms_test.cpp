/*
 * Fires the periodic actions registered by the winter content on hand-written nodes and reads the
 * world back. Most tests write a few nodes, call run, which looks up one registered action and
 * invokes it directly, and then compare names, levels or param2, so timers and chance of the
 * scheduler play no part. Where water has to flow, sand to fall or the scheduler itself is under
 * test, steps advances the server instead. Positions go through at, which counts from the stage
 * origin, and must be written before run is called because the action receives the node that
 * stands there.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "platform/content_registry.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

using platform::NodeRecord;
using platform::Position;

class WinterRules : public snow_test::Stage {
protected:
    // The origin lies at y 200, so at(0, 1, 0) is (0,201,0), the position quoted by the growth log
    // lines checked further down.
    WinterRules() : Stage(0, 200, 0) {}
    Position at(double dx, double dy, double dz) const { return {x_ + dx, y_ + dy, z_ + dz}; }
    // Runs the periodic action registered for `node` (its first node name) on the node at p.
    void run(const std::string& rule_node, const Position& p) {
        // Compares only the first name of a rule, as plain text, and stops at the first match in
        // registration order. A name such as "group:melts" is not expanded, and the neighbours a
        // rule asks for are not looked at here.
        for (const auto& rule : t_.server().registry().periodic_actions())
            if (!rule.node_names.empty() && rule.node_names.front() == rule_node) {
                rule.action(p, platform::read_node(p), 0, 0);
                return;
            }
        // FAIL returns from run alone; the calling test goes on with its remaining checks.
        FAIL() << "no rule for " << rule_node;
    }
};

TEST_F(WinterRules, OldLayerNamesBecomeLevelledSnow) {
    // One layer is worth 7 levels, so the old fourth layer becomes 4 * 7 = 28 and the eighth 8 * 7
    // = 56.
    for (const auto& [name, level] : {std::pair{"snow:snow4", 28}, std::pair{"snow:snow8", 56}}) {
        const auto& rules = t_.server().registry().periodic_actions();
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [](const auto& r) { return r.node_names.front() == "snow:snow1"; });
        ASSERT_NE(rule, rules.end());
        // The old name is passed in the record and not written to the world, so the level has to
        // come from that record. The second pass runs over the level 28 snow left by the first and
        // must still end at 56.
        rule->action(at(0, 1, 0), NodeRecord{name, 0, 0}, 0, 0);
        EXPECT_EQ(name_at(at(0, 1, 0)), "default:snow");
        EXPECT_EQ(platform::read_node_level(at(0, 1, 0)), level);
    }
}

TEST_F(WinterRules, DirtWithSnowUncoversUnderOpaqueNodesAndLiquids) {
    const std::map<std::string, std::string> after = {{"air", "default:dirt_with_snow"},
                                                      {"default:glass", "default:dirt_with_snow"},
                                                      {"default:stone", "default:dirt"},
                                                      {"default:water_source", "default:dirt"}};
    for (const auto& [above, result] : after) {
        // Written anew on each pass: the stone case leaves plain dirt behind, and the water case
        // after it would then pass without the action doing anything.
        platform::write_node(at(0, 1, 0), {"default:dirt_with_snow"});
        platform::write_node(at(0, 2, 0), {above});
        run("default:dirt_with_snow", at(0, 1, 0));
        EXPECT_EQ(name_at(at(0, 1, 0)), result) << above;
    }
}

TEST_F(WinterRules, MeltingByRating) {
    platform::write_node(at(0, 1, 0), {"default:snow"});  // rating 2: water that dries away
    run("group:melts", at(0, 1, 0));
    EXPECT_EQ(name_at(at(0, 1, 0)), "default:water_source");
    steps(100);  // the source goes after 2 s; the water that flowed from it recedes after
    EXPECT_EQ(name_at(at(0, 1, 0)), "air");

    platform::write_node(at(2, 1, 0), {"default:ice"});  // rating 1: lasting water; sand on it falls
    platform::write_node(at(2, 2, 0), {"default:sand"});
    run("group:melts", at(2, 1, 0));
    steps(25);
    EXPECT_NE(name_at(at(2, 2, 0)), "default:sand");
    // Water is accepted as well as sand, because the point is that the ice is gone and the sand
    // has left its old place, not the moment at which it lands.
    EXPECT_TRUE(name_at(at(2, 1, 0)) == "default:water_source" || name_at(at(2, 1, 0)) == "default:sand");

    platform::write_node(at(4, 1, 0), {"trail:snow_walked"});  // rating 3 stays
    run("group:melts", at(4, 1, 0));
    EXPECT_EQ(name_at(at(4, 1, 0)), "trail:snow_walked");
}

TEST_F(WinterRules, ASnowLayerBesideATorchMeltsAway) {
    platform::write_node(at(0, 1, 0), {"default:snow"});
    platform::write_node(at(1, 1, 0), {"default:torch"});
    // No direct call here: the scheduler has to pick the rule for snow with a torch beside it, so
    // enough steps must pass for it to come round.
    steps(200);
    EXPECT_EQ(name_at(at(0, 1, 0)), "air");
}

TEST_F(WinterRules, WaterFreezesNextToSnowWithoutBudget) {
    platform::write_node(at(0, 1, 0), {"default:water_source"});
    run("default:water_source", at(0, 1, 0));
    // param1 is taken from the world since it is not under test. What counts is param2 0: this ice
    // has no budget, so it does not spread further.
    EXPECT_EQ(platform::read_node(at(0, 1, 0)),
              (NodeRecord{"default:ice", platform::read_node(at(0, 1, 0)).param1, 0}));
}

TEST_F(WinterRules, FreezeOverSpendsTheBudget) {
    // Nine water nodes in one flat square; the centre is then overwritten with ice, which leaves
    // eight neighbours that can freeze.
    const auto pool = [&] { fill(at(-1, 1, -1), at(1, 1, 1), "default:water_source"); };
    pool();
    platform::write_node(at(0, 1, 0), {"default:ice", 0, 0});
    run("default:ice", at(0, 1, 0));
    // With param2 0 the action leaves the water alone, so the centre stays the single ice node.
    EXPECT_EQ(platform::find_nodes_in_box(at(-1, 1, -1), at(1, 1, 1), {"default:ice"}).size(), 1u);

    int melted_back = 0, frozen = 0;
    for (int trial = 0; trial < 200; ++trial) {
        pool();
        // A budget of 5 in param2. The pool is refilled before it, so no ice from an earlier trial
        // is counted again.
        platform::write_node(at(0, 1, 0), {"default:ice", 0, 5});
        run("default:ice", at(0, 1, 0));
        const NodeRecord self = platform::read_node(at(0, 1, 0));
        if (self.name == "default:water_source") ++melted_back;
        else EXPECT_EQ(self.param2, 0);
        for (const Position& p : platform::find_nodes_in_box(at(-1, 1, -1), at(1, 1, 1), {"default:ice"})) {
            if (p == at(0, 1, 0)) continue;
            ++frozen;
            // New ice gets less than its parent's 5, which is what brings the spreading to an end.
            EXPECT_LT(platform::read_node(p).param2, 5);
        }
    }
    // The outcome is random, so the bounds are wide: 200 trials may melt the centre back in more
    // than 4 and less than 25 percent of cases.
    EXPECT_GT(melted_back, 8);
    EXPECT_LT(melted_back, 50);
    // 200 trials with eight neighbours make 1600 chances; half is 800, and 600 to 1000 leaves room
    // for scatter.
    EXPECT_GT(frozen, 600);  // half of the eight neighbours each time
    EXPECT_LT(frozen, 1000);
}

TEST_F(WinterRules, MossSpreadsOntoCobble) {
    platform::write_node(at(0, 1, 0), {"default:cobble"});
    run("default:cobble", at(0, 1, 0));
    EXPECT_EQ(name_at(at(0, 1, 0)), "default:mossycobble");
}

TEST_F(WinterRules, SaplingsGrowOnlyWithEightFreeNodesAbove) {
    platform::write_node(at(0, 0, 0), {"default:dirt"});
    platform::write_node(at(0, 1, 0), {"snow:sapling_pine"});
    // The sapling stands at 1, so 9 is the eighth node above it and blocks growth; the torch moved
    // to 10 below is the ninth and does not.
    platform::write_node(at(0, 9, 0), {"default:torch"});
    run("snow:sapling_pine", at(0, 1, 0));
    EXPECT_EQ(name_at(at(0, 1, 0)), "snow:sapling_pine");

    platform::write_node(at(0, 9, 0), {"air"});
    platform::write_node(at(0, 10, 0), {"default:torch"});
    run("snow:sapling_pine", at(0, 1, 0));
    EXPECT_EQ(name_at(at(0, 1, 0)), "default:tree");
    EXPECT_EQ(name_at(at(1, 2, 1)), "snow:needles");
    EXPECT_TRUE(t_.server().log().contains("action", "A pine sapling grows into a tree at (0,201,0)"));

    platform::write_node(at(5, 1, 0), {"snow:xmas_tree"});
    run("snow:xmas_tree", at(5, 1, 0));
    EXPECT_EQ(name_at(at(5, 1, 0)), "default:tree");
    EXPECT_EQ(name_at(at(6, 2, 0)), "snow:needles_decorated");
    // The star sits seven nodes above the sapling: 1 + 7 = 8.
    EXPECT_EQ(name_at(at(5, 8, 0)), "snow:star_lit");
    EXPECT_TRUE(t_.server().log().contains("action", "A pine sapling grows into a Christmas tree at (5,201,0)"));
}

}  // namespace
