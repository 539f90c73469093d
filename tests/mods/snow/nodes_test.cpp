/*
 * Checks behaviour bound to single nodes: frosting the ground, punching stars, the budget of
 * placed ice, needle drops and joining slabs. The fixture clears a nine by nine stage with a stone
 * floor at y -1 and puts Wren on it; tests then write nodes, act as Wren or ask for drops, and
 * read the result at once without stepping the server. Settings reach the server through the
 * constructor, which is how the derived fixture turns the Christmas content off.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "outside/player_skins/player_skins.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;

// The winter modules, a cleared stage around the origin and player "Wren" on it.
class WinterNodes : public ::testing::Test {
protected:
    explicit WinterNodes(snow_test::Settings settings = {})
        : t_(snow_test::winter_modules(), frostvale_test::fresh_world_dir(), with_spawn(std::move(settings))) {
        // Loads the map first, so the writes below reach it. The stone loop has to follow the air
        // loop, which clears y -1 as well.
        t_.server().map().emerge_area({-16, -16, -16}, {31, 31, 31});
        for (int x = -4; x <= 4; ++x)
            for (int y = -1; y <= 4; ++y)
                for (int z = -4; z <= 4; ++z) platform::write_node({double(x), double(y), double(z)}, {"air"});
        for (int x = -4; x <= 4; ++x)
            for (int z = -4; z <= 4; ++z) platform::write_node({double(x), -1, double(z)}, {"default:stone"});
        // A constructor cannot use the fatal ASSERT form, so a failed join is recorded here and
        // the next line still runs.
        EXPECT_TRUE(actions::join(t_.server(), "Wren").ok);
        wren = t_.server().objects().player_by_name("Wren")->handle;
        actions::move_to(t_.server(), "Wren", {0, 0, -3});
    }
    // Static because it runs while t_ is still being built. The spawn point is added to the
    // caller's settings, so Wren joins on the stage.
    static snow_test::Settings with_spawn(snow_test::Settings s) {
        s.push_back({"static_spawnpoint", "0,0,-3"});
        return s;
    }
    std::string name_at(const Position& p) { return platform::read_node(p).name; }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(wren, platform::make_stack(itemstring)); }

    frostvale_test::TestServer t_;
    platform::ObjectHandle wren;
};

TEST_F(WinterNodes, WinterBlocksFrostTheDirtBelowThem) {
    struct Case {
        std::string below;
        std::string after;
    };
    const Case grounds[] = {{"default:dirt", "default:dirt_with_snow"},
                            {"default:dirt_with_grass", "default:dirt_with_snow"},
                            {"default:dirt_with_snow", "default:dirt_with_snow"},
                            {"default:sand", "default:sand"}};
    for (const char* block : {"snow:snow_brick", "snow:snow_cobble", "default:ice", "default:snowblock",
                              "snow:stair_ice", "snow:slab_snow_brick", "snow:slab_snowblock"}) {
        for (const Case& c : grounds) {
            SCOPED_TRACE(std::string(block) + " on " + c.below);
            // The ground goes in before the block, since it is the writing of the block above that
            // frosts it.
            platform::write_node({0, 0, 0}, {c.below});
            platform::write_node({0, 1, 0}, {block});
            EXPECT_EQ(name_at({0, 0, 0}), c.after);
            // Cleared again so that the next ground is written with nothing on top of it.
            platform::write_node({0, 1, 0}, {"air"});
        }
    }
}

TEST_F(WinterNodes, PunchingAStarSwitchesItAndTheLitStarDropsTheDarkOne) {
    platform::write_node({0, 0, 0}, {"snow:star"});
    actions::punch(t_.server(), "Wren", {0, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "snow:star_lit");
    EXPECT_EQ(platform::lookup_node_def("snow:star_lit")->light_source, 14);
    actions::punch(t_.server(), "Wren", {0, 0, 0});
    EXPECT_EQ(name_at({0, 0, 0}), "snow:star");
    EXPECT_EQ(platform::node_drops("snow:star_lit"), (std::vector<std::string>{"snow:star"}));
}

TEST_F(WinterNodes, PlacedIceCarriesAFreezeBudgetAndWrittenIceNone) {
    std::set<int> budgets;
    // The budget is random, so one placement proves little; 40 of them show its range and its
    // spread.
    for (int i = 0; i < 40; ++i) {
        wield("default:ice 2");
        // Pointing at the top of the floor at y -1 puts the ice at y 0.
        ASSERT_TRUE(actions::place(t_.server(), "Wren", {0, -1, 0}, {0, 1, 0}).ok);
        const auto ice = platform::read_node({0, 0, 0});
        ASSERT_EQ(ice.name, "default:ice");
        budgets.insert(ice.param2);
        EXPECT_EQ(platform::stack_count(platform::wielded_stack(wren)), 1);  // one item taken
        // Frees the place, or the next ice would have nowhere to go.
        platform::write_node({0, 0, 0}, {"air"});
    }
    // The set is sorted, so its ends are the smallest and largest budget. Of the eleven values
    // from 0 to 10, at least four must have come up.
    EXPECT_GE(*budgets.begin(), 0);
    EXPECT_LE(*budgets.rbegin(), 10);
    EXPECT_GT(budgets.size(), 3u);
    // Writing a node goes round the placing code, so this ice gets no budget and the freezing rule
    // does not spread it.
    platform::write_node({1, 0, 0}, {"default:ice"});
    EXPECT_EQ(platform::read_node({1, 0, 0}).param2, 0);
}

TEST_F(WinterNodes, NeedlesYieldSaplingsAndChristmasTrees) {
    std::set<std::string> needles, decorated;
    // Saplings and trees are rare drops; 3000 draws make it very unlikely that one is missed.
    // Comparing whole sets also shows that nothing else drops.
    for (int i = 0; i < 3000; ++i) {
        for (const auto& d : platform::node_drops("snow:needles")) needles.insert(d);
        for (const auto& d : platform::node_drops("snow:needles_decorated")) decorated.insert(d);
    }
    EXPECT_EQ(needles, (std::set<std::string>{"snow:needles", "snow:sapling_pine", "snow:xmas_tree"}));
    EXPECT_EQ(decorated, (std::set<std::string>{"snow:needles_decorated", "snow:sapling_pine", "snow:xmas_tree"}));
}

TEST_F(WinterNodes, TheSnowmanSkinComesWithTheMapGenerator) {
    // Lies well outside the fixture's area, so fresh map has to be generated before the skins are
    // read.
    t_.server().map().emerge_area({200, 0, 200}, {201, 1, 201});
    const auto skins = outside::player_skins();
    EXPECT_NE(std::find(skins.begin(), skins.end(), "character_snow_man"), skins.end());
}

class WinterNodesWithoutChristmas : public WinterNodes {
protected:
    WinterNodesWithoutChristmas() : WinterNodes({{"snow_christmas_content", "false"}}) {}
};

TEST_F(WinterNodesWithoutChristmas, PlainNeedlesNeverYieldAChristmasTree) {
    std::set<std::string> needles, decorated;
    for (int i = 0; i < 3000; ++i) {
        for (const auto& d : platform::node_drops("snow:needles")) needles.insert(d);
        for (const auto& d : platform::node_drops("snow:needles_decorated")) decorated.insert(d);
    }
    EXPECT_EQ(needles, (std::set<std::string>{"snow:needles", "snow:sapling_pine"}));
    // The setting touches plain needles alone; decorated ones still yield the tree.
    EXPECT_TRUE(decorated.count("snow:xmas_tree"));
}

TEST_F(WinterNodes, LikeSnowSlabsJoinIntoTheirBlock) {
    struct Case {
        std::string slab;
        std::string block;
    };
    for (const Case& c : {Case{"snow:slab_snow_brick", "snow:snow_brick"}, Case{"snow:slab_ice", "default:ice"},
                          Case{"snow:slab_snow_cobble", "snow:snow_cobble"}}) {
        SCOPED_TRACE(c.slab);
        // Removes the block joined in the pass before, so the first slab has a free place on the
        // floor.
        platform::write_node({0, 0, 0}, {"air"});
        wield(c.slab + " 3");
        ASSERT_TRUE(actions::place(t_.server(), "Wren", {0, -1, 0}, {0, 1, 0}).ok);
        EXPECT_EQ(name_at({0, 0, 0}), c.slab);
        // Points at the top of the slab just placed. The second slab must join it in the same
        // node, leaving air above and one of the three items in hand.
        ASSERT_TRUE(actions::place(t_.server(), "Wren", {0, 0, 0}, {0, 1, 0}).ok);
        EXPECT_EQ(name_at({0, 0, 0}), c.block);
        EXPECT_EQ(name_at({0, 1, 0}), "air");
        EXPECT_EQ(platform::stack_count(platform::wielded_stack(wren)), 1);
    }
    const auto group = [](const char* node, const char* g) { return platform::item_group_rating(node, g); };
    // The slabs carry their own ratings; melts 2 on the ice slab and 1 on the cobble slab select
    // different melting results.
    EXPECT_EQ(group("snow:slab_ice", "cracky"), 1);
    EXPECT_EQ(group("snow:slab_ice", "melts"), 2);
    EXPECT_EQ(group("snow:slab_snow_cobble", "cracky"), 2);
    EXPECT_EQ(group("snow:slab_snow_cobble", "melts"), 1);
    EXPECT_EQ(group("snow:stair_snowblock", "crumbly"), 3);
}

}  // namespace
