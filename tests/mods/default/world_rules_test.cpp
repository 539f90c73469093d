/*
 * Runs the periodic node rules of the default module on a small block of loaded air and checks the
 * nodes, log lines, sounds, drops and leaf decay data they leave behind. Most tests build a scene
 * with put, run one rule once through act and read the result with at. Tests where timing or
 * neighbour conditions matter advance the server with step instead. Leaf decay tests share the
 * module's table with the rules: they set the search budget just before acting, because a server
 * step replaces it. The fixture is built anew for each test, so scenes do not carry over, but
 * cases inside one test share a world and are spaced apart for that reason.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::Position;
using Strings = std::vector<std::string>;

// The base module with the 3x3x3 blocks covering x and z -16..31 and y 192..239 loaded as
// air, nothing around them, at noon. O is a point well inside.
class WorldRules : public ::testing::Test {
protected:
    // Block y 12 starts at node 12 * 16 = 192 and block y 14 ends at 14 * 16 + 15 = 239. Tests at
    // these heights touch unloaded space directly below or above, so the values must follow the
    // block range created in the constructor.
    static constexpr double lowest_loaded_y = 192, highest_loaded_y = 239;

    WorldRules() : t_({{"default", {}, mods::load_default}}) {
        // These are block coordinates, 16 nodes to a block: -1..1 spans nodes -16..31 and 12..14
        // spans 192..239. Nodes must be placed inside this range; outside it they read as
        // "ignore".
        for (int z = -1; z <= 1; ++z)
            for (int y = 12; y <= 14; ++y)
                for (int x = -1; x <= 1; ++x) server().map().create_block({x, y, z});
        // Noon is the starting point for the rules that look at light. Tests that need night set
        // the time themselves.
        platform::set_time_of_day(0.5);
    }

    engine::Server& server() { return t_.server(); }
    // This is the module's live table, not a snapshot: a budget or cache entry written here is
    // what the next rule run works with.
    mods::DefaultTable& table() { return mods::default_(); }

    // The registered rule acting on `node` (its first node name).
    const platform::PeriodicNodeAction& rule(const std::string& node) {
        // The lookup compares the first listed name literally, so a group rule is found by its
        // group string, such as "group:leafdecay", and not by a member like "default:leaves". The
        // first match in registration order wins. A missing rule throws, which fails the test
        // instead of returning a reference to nothing.
        for (const auto& r : server().registry().periodic_actions())
            if (r.node_names.front() == node) return r;
        throw std::runtime_error("no rule for " + node);
    }
    // Calls the action directly, so the rule's interval, chance and neighbour list play no part
    // and it runs exactly once. The node is read afresh at the call, so it must be put before
    // acting.
    void act(const std::string& node, const Position& p) { rule(node).action(p, platform::read_node(p), 0, 0); }

    // param2 matters to leaf decay: the apple test leaves it at 0 for a grown apple and passes 1
    // for a placed one.
    void put(const Position& p, const std::string& name, std::uint8_t param2 = 0) {
        platform::write_node(p, {name, 0, param2});
    }
    std::string at(const Position& p) { return platform::read_node(p).name; }
    bool logged(std::string_view text) { return server().log().contains("action", text); }

    // Item strings of the dropped items around p, each checked to lie inside p's cube.
    Strings drops_in_cube(const Position& p) {
        Strings items;
        // The corners of the cube are about 0.87 from its centre, so a radius of 2 also finds
        // items that landed just outside. They then fail the check below instead of being missed.
        for (auto handle : platform::objects_in_radius(p, 2)) {
            auto* instance = platform::entity_record(handle);
            if (!instance) continue;
            // The pointer form of any_cast gives null for another type instead of throwing, so
            // entities that are not dropped items are skipped.
            const auto* item = std::any_cast<platform::DroppedItem>(&instance->own);
            if (!item) continue;
            const Position q = platform::object_position(handle);
            // The cube is half open: a coordinate of exactly p + 0.5 belongs to the next node.
            EXPECT_TRUE(q.x >= p.x - 0.5 && q.x < p.x + 0.5 && q.y >= p.y - 0.5 && q.y < p.y + 0.5 &&
                        q.z >= p.z - 0.5 && q.z < p.z + 0.5);
            items.push_back(item->carried_item);
            // Collected items are removed so that the next call counts new drops alone; the
            // repeated decay runs below rely on this.
            platform::remove_object(handle);
        }
        return items;
    }

    frostvale_test::TestServer t_;
    const Position O{0, 200, 0};
};

Position offset(const Position& p, double dx, double dy, double dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

// The expected rows must appear as a subsequence of the registered rules: other rules may stand
// between them, but the order is fixed. One pass advances next at each match. If the lava_source
// rule came before lava_flowing, it would be passed over while next is 2, and next would stop at
// 3.
TEST_F(WorldRules, RulesAreRegisteredInOrderWithTheirTimings) {
    struct Row {
        Strings names, neighbors;
        double interval;
        int chance;
    };
    const std::vector<Row> expected = {
        {{"default:sapling"}, {}, 10, 50},
        {{"default:junglesapling"}, {}, 10, 50},
        {{"default:lava_flowing"}, {"group:water"}, 1, 1},
        {{"default:lava_source"}, {"group:water"}, 1, 1},
        {{"default:cactus"}, {"group:sand"}, 50, 20},
        {{"default:papyrus"}, {"default:dirt", "default:dirt_with_grass"}, 50, 20},
        {{"group:leafdecay"}, {"air", "group:liquid"}, 2, 5},
        {{"default:dirt"}, {}, 2, 200},  // registered with the nodes, after the shared functions
        {{"default:dirt_with_grass"}, {}, 2, 20},
    };
    const auto& rules = server().registry().periodic_actions();
    ASSERT_GE(rules.size(), expected.size());
    std::size_t next = 0;
    for (const auto& r : rules) {
        // The bound is tested first, because once all rows are matched next equals the size and
        // expected[next] would be out of range.
        if (next == expected.size() || r.node_names != expected[next].names) continue;
        EXPECT_EQ(r.neighbors, expected[next].neighbors) << r.node_names.front();
        EXPECT_EQ(r.interval, expected[next].interval) << r.node_names.front();
        EXPECT_EQ(r.chance, expected[next].chance) << r.node_names.front();
        ++next;
    }
    // The message is evaluated only when the check fails. In that case next is below the size, so
    // the index is valid.
    EXPECT_EQ(next, expected.size()) << "rule out of order or missing: " << expected[next].names.front();
}

// ---- saplings

TEST_F(WorldRules, SaplingGrowsOnlyOnSoil) {
    struct Case {
        const char* ground;
        bool grows;
    };
    const Case cases[] = {
        {"default:dirt", true},  {"default:dirt_with_grass", true}, {"default:dirt_with_grass_footsteps", true},
        {"default:sand", false}, {"default:dirt_with_snow", false}, {"default:stone", false}};
    // Six cases in steps of 6 run from x -12 to 18, inside the loaded range, with room between
    // them for the trees that earlier cases grow.
    double x = -12;
    for (const Case& c : cases) {
        const Position p{x, 200, 0};
        put(offset(p, 0, -1, 0), c.ground);
        put(p, "default:sapling");
        act("default:sapling", p);
        EXPECT_EQ(at(p), c.grows ? "default:tree" : "default:sapling") << c.ground;
        // All cases write to the same log, so the position in the text ties a line to its own
        // case. It also shows that a sapling which did not grow logged nothing.
        EXPECT_EQ(logged("A sapling grows into a tree at " + platform::position_text(p)), c.grows) << c.ground;
        x += 6;
    }

    // Nothing loaded below: no growth, no log line.
    const Position edge{0, lowest_loaded_y, 8};
    put(edge, "default:sapling");
    act("default:sapling", edge);
    EXPECT_EQ(at(edge), "default:sapling");
    EXPECT_FALSE(logged("at " + platform::position_text(edge)));
}

TEST_F(WorldRules, SaplingGrowsInDarknessUnderAnOverhang) {
    for (int dx = -4; dx <= 4; ++dx)
        for (int dz = -4; dz <= 4; ++dz) {
            put(offset(O, dx, -1, dz), "default:dirt");
            put(offset(O, dx, 2, dz), "default:stone");  // a roof two above the sapling
        }
    put(O, "default:sapling");
    // Confirms the premise: without real darkness here, the growth below would prove nothing about
    // light. A light value that cannot be read counts as 0.
    ASSERT_LT(platform::node_light(O).value_or(0), 13);
    act("default:sapling", O);
    EXPECT_TRUE(logged("A sapling grows into a tree at (0,200,0)"));
    EXPECT_EQ(at(O), "default:tree");
    EXPECT_EQ(at(offset(O, 0, 1, 0)), "default:tree");
    // The trunk skips the occupied roof node and goes on above it: tree at y 200 and 201, stone at
    // 202, tree again at 203.
    EXPECT_EQ(at(offset(O, 0, 2, 0)), "default:stone");
    EXPECT_EQ(at(offset(O, 0, 3, 0)), "default:tree");
    // The roof is 9 by 9, so 81 stones means that neither trunk nor leaves replaced any of it.
    EXPECT_EQ(platform::find_nodes_in_box(offset(O, -4, 2, -4), offset(O, 4, 2, 4), {"default:stone"}).size(), 81u);
    EXPECT_FALSE(platform::find_nodes_in_box(offset(O, -2, 3, -2), offset(O, 2, 6, 2), {"group:leaves"}).empty());
}

TEST_F(WorldRules, JungleSaplingGrowsATallTrunkWithRoots) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz) put(offset(O, dx, -1, dz), "default:dirt");
    put(O, "default:junglesapling");
    act("default:junglesapling", O);
    EXPECT_TRUE(logged("A jungle sapling grows into a tree at (0,200,0)"));
    for (int dy = 0; dy < 8; ++dy) EXPECT_EQ(at(offset(O, 0, dy, 0)), "default:jungletree") << dy;
    // The ground stays; roots stand beside the foot.
    EXPECT_EQ(platform::find_nodes_in_box(offset(O, -1, -1, -1), offset(O, 1, -1, 1), {"default:dirt"}).size(), 9u);
    // The foot of the trunk is itself one jungletree in this 3x3 layer, so a root exists only if
    // the count is above 1.
    EXPECT_GT(platform::find_nodes_in_box(offset(O, -1, 0, -1), offset(O, 1, 0, 1), {"default:jungletree"}).size(), 1u);
}

// ---- lava

TEST_F(WorldRules, LavaBesideWaterCoolsWithTheCoolingSound) {
    auto& listener = server().objects().create_player("ann");
    // The listener stands where the sound is played, so it is within hearing, and it is put online
    // before the lava cools.
    listener.position = O;
    server().objects().set_online(listener, true);
    struct Case {
        const char* lava;
        const char* becomes;
    };
    for (const Case& c :
         {Case{"default:lava_flowing", "default:stone"}, Case{"default:lava_source", "default:obsidian"}}) {
        // The second case overwrites the stone left by the first, so both use the same spot and
        // the same listener.
        put(O, c.lava);
        put(offset(O, 1, 0, 0), "default:water_source");
        act(c.lava, O);
        EXPECT_EQ(at(O), c.becomes);
        ASSERT_FALSE(listener.view.sounds.empty());
        EXPECT_EQ(listener.view.sounds.back().name, "default_cool_lava");
        EXPECT_EQ(listener.view.sounds.back().params.gain, 0.25);
        // The sound comes from the cooled node itself, not from the water beside it.
        EXPECT_EQ(listener.view.sounds.back().params.pos, O);
    }
}

TEST_F(WorldRules, LavaTouchingWaterIsGoneWithinASecond) {
    put(O, "default:lava_source");
    put(offset(O, 0, 0, 5), "default:lava_source");  // no water beside it
    put(offset(O, 0, 1, 0), "default:water_source");
    // Stepping the server brings the registered conditions into play. The lava rules have an
    // interval of 1 second and a chance of 1, so one second is enough for the touched source,
    // while the source at z 5 stays because its neighbour list is not met.
    server().step(1.0);
    EXPECT_EQ(at(O), "default:obsidian");
    EXPECT_EQ(at(offset(O, 0, 0, 5)), "default:lava_source");
}

TEST_F(WorldRules, FlowingLavaMeetingWaterTurnsToStone) {
    // Lava spreads over a stone floor toward water standing in a pit of the floor. The rule's
    // neighbours include the diagonals, so the lava cools as it comes beside the pit's edge,
    // and the stone it makes holds back the lava behind it.
    for (double z = -2; z <= 2; ++z)
        for (double x = -2; x <= 6; ++x) put(offset(O, x, -1, z), "default:stone");
    const Position pit = offset(O, 4, -1, 0), beside_pit = offset(O, 3, 0, 0);
    // A bottom under the pit keeps the water from running down, so it stays a still source at y
    // 199.
    put(offset(pit, 0, -1, 0), "default:stone");
    put(pit, "default:water_source");
    put(O, "default:lava_source");
    // A negative value means that no flowing lava has been seen beside the pit yet.
    double reached = -1;
    // Allows up to 40 seconds for the lava to spread from x 0 to x 3 and cool there. The small
    // steps let the test see the flowing stage before it turns to stone.
    for (int i = 0; i < 400 && at(beside_pit) != "default:stone"; ++i) {
        server().step(0.1);
        if (reached < 0 && at(beside_pit) == "default:lava_flowing") reached = server().uptime();
    }
    ASSERT_GE(reached, 0) << "the lava flowed up to the water";
    EXPECT_EQ(at(beside_pit), "default:stone");
    // The rule runs once a second, so lava that arrives just after a run waits at most one
    // interval. The extra 0.05 absorbs rounding in the summed 0.1 steps.
    EXPECT_LE(server().uptime() - reached, 1.05);
    // Another 20 seconds give the lava time to find a way round, so the checks below describe a
    // settled state.
    for (int i = 0; i < 200; ++i) server().step(0.1);
    EXPECT_EQ(at(offset(pit, 0, 1, 0)), "air") << "no lava reaches over the water";
    EXPECT_EQ(at(pit), "default:water_source");
    EXPECT_EQ(at(O), "default:lava_source");
    EXPECT_EQ(at(offset(O, 2, 0, 0)), "default:lava_flowing");
}

// ---- cactus and papyrus

TEST_F(WorldRules, CactusColumnGrowsUpToFourOnSand) {
    struct Case {
        const char* ground;
        int height;
        const char* above;
        int grown;
    };
    const Case cases[] = {
        {"default:sand", 1, "air", 2}, {"default:desert_sand", 3, "air", 4},
        {"default:sand", 4, "air", 4}, {"default:sand", 3, "default:stone", 3},
        {"default:dirt", 1, "air", 1}, {"default:sand", 2, "default:torch", 2},
    };
    double x = -12;
    for (const Case& c : cases) {
        const Position foot{x, 200, 0};
        put(offset(foot, 0, -1, 0), c.ground);
        for (int i = 0; i < c.height; ++i) put(offset(foot, 0, i, 0), "default:cactus");
        put(offset(foot, 0, c.height, 0), c.above);
        // The foot is acted on first and may add one node; the nodes above it stand on cactus, not
        // sand, and must add none. With 3 on desert sand, the foot adds the fourth and the two
        // later calls change nothing.
        for (int i = 0; i < c.height; ++i) act("default:cactus", offset(foot, 0, i, 0));  // only the foot counts
        // The box covers seven nodes from the foot up, more than the limit of four, so growth past
        // the limit would be counted too.
        const auto column = platform::find_nodes_in_box(foot, offset(foot, 0, 6, 0), {"default:cactus"});
        EXPECT_EQ(static_cast<int>(column.size()), c.grown) << c.ground << " " << c.height << " " << c.above;
        x += 4;
    }
}

TEST_F(WorldRules, PapyrusNeedsWaterNearItsSoil) {
    struct Case {
        const char* soil;
        bool water;
        Position water_offset;  // from the soil node
        bool grows;
    };
    // Together the cases mark the reach of the water search: 3 nodes sideways or down from the
    // soil is near enough, 4 is not. The last case shows that close water does not help on sand.
    const Case cases[] = {
        {"default:dirt", true, {3, 0, 0}, true},  {"default:dirt_with_grass", true, {0, -3, -2}, true},
        {"default:dirt", true, {4, 0, 0}, false}, {"default:dirt", false, {}, false},
        {"default:sand", true, {1, 0, 0}, false},
    };
    // Steps of 6 in z keep water left by one case out of reach of the next. The dry soil at z 6 is
    // 6 nodes from the water at z 0, beyond the reach of 3.
    double z = -12;
    for (const Case& c : cases) {
        const Position foot{0, 210, z};
        const Position soil = offset(foot, 0, -1, 0);
        put(soil, c.soil);
        if (c.water) put(soil + c.water_offset, "default:water_source");
        put(foot, "default:papyrus");
        act("default:papyrus", foot);
        EXPECT_EQ(at(offset(foot, 0, 1, 0)), c.grows ? "default:papyrus" : "air") << c.soil << " " << c.water_offset.x;
        z += 6;
    }
}

// ---- leaf decay

class LeafDecayCache : public WorldRules, public ::testing::WithParamInterface<bool> {};

// Runs once with the cache on and once with it off. The leaf stands exactly 3 nodes from the
// trunk, the edge of the search radius.
TEST_P(LeafDecayCache, LeafNearATrunkStaysAndRemembersItsSupport) {
    table().leafdecay_enable_cache = GetParam();
    const Position leaf = offset(O, 3, 0, 0);
    put(O, "default:tree");
    put(leaf, "default:leaves");
    // Each search costs one from this budget. With the cache, the first run searches and stores O,
    // and the second reuses it: 10 becomes 9. Without it both runs search, leaving 8.
    table().leafdecay_trunk_find_allow_accumulator = 10;
    act("group:leafdecay", leaf);
    act("group:leafdecay", leaf);
    EXPECT_EQ(at(leaf), "default:leaves");
    const auto hash = platform::position_hash(leaf);
    if (GetParam()) {
        // The presence check is fatal because at() on the next line throws for a missing key.
        ASSERT_TRUE(table().leafdecay_trunk_cache.contains(hash));
        EXPECT_EQ(table().leafdecay_trunk_cache.at(hash), O);
        EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 9);  // the second run found the cache
    } else {
        EXPECT_TRUE(table().leafdecay_trunk_cache.empty());
        EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, LeafDecayCache, ::testing::Bool());

TEST_F(WorldRules, LeafFarFromATrunkDecaysAndDropsOnlyItsSapling) {
    put(offset(O, 4, 0, 0), "default:tree");  // beyond the radius of 3
    int saplings = 0;
    for (int run = 0; run < 200; ++run) {
        put(O, "default:leaves");
        // A search uses up the single unit, so it is refilled for each run. With 0 left the leaf
        // would stay and the assertion below would fail.
        table().leafdecay_trunk_find_allow_accumulator = 1;
        act("group:leafdecay", O);
        ASSERT_EQ(at(O), "air");
        for (const auto& item : drops_in_cube(O)) {
            EXPECT_EQ(item, "default:sapling");
            ++saplings;
        }
    }
    // 200 runs at one in twenty average 10 saplings. The accepted range of 3 to 24 leaves room for
    // random spread while still catching a drop that is missing or far too frequent.
    EXPECT_GT(saplings, 2);  // one in twenty
    EXPECT_LT(saplings, 25);
}

TEST_F(WorldRules, GrownAppleDecaysWithItsDropAndPlacedAppleNeverDoes) {
    put(O, "default:apple");
    table().leafdecay_trunk_find_allow_accumulator = 5;
    act("group:leafdecay", O);
    EXPECT_EQ(at(O), "air");
    EXPECT_EQ(drops_in_cube(O), Strings{"default:apple"});

    put(O, "default:apple", 1);
    act("group:leafdecay", O);
    EXPECT_EQ(at(O), "default:apple");
    // The first apple's search took the budget from 5 to 4. The placed apple is recognised by its
    // param2 and costs nothing.
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 4);  // settled before any search
}

TEST_F(WorldRules, DugTrunkInvalidatesTheCacheAndTheLeafDecays) {
    const Position leaf = offset(O, 0, 2, 0);
    put(O, "default:tree");
    put(leaf, "default:jungleleaves");
    // The budget shows the path taken. The first run searches and caches O, 5 to 4. After the
    // trunk is gone, the second run finds the cached position no longer holds one, drops the entry
    // and searches again, 4 to 3, this time in vain.
    table().leafdecay_trunk_find_allow_accumulator = 5;
    act("group:leafdecay", leaf);
    ASSERT_TRUE(table().leafdecay_trunk_cache.contains(platform::position_hash(leaf)));

    platform::clear_node(O);
    act("group:leafdecay", leaf);
    EXPECT_FALSE(table().leafdecay_trunk_cache.contains(platform::position_hash(leaf)));
    EXPECT_EQ(at(leaf), "air");
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 3);
}

TEST_F(WorldRules, SpentBudgetNeitherSearchesNorDecays) {
    const Position leaf = offset(O, 1, 0, 0);
    table().leafdecay_trunk_cache[platform::position_hash(leaf)] = O;  // stale: no trunk there
    put(leaf, "default:leaves");
    // Without budget the rule cannot learn whether a trunk is near, so it leaves the leaf for a
    // later run. The counter must stay at 0 and not go negative.
    table().leafdecay_trunk_find_allow_accumulator = 0;
    act("group:leafdecay", leaf);
    EXPECT_EQ(at(leaf), "default:leaves");
    EXPECT_TRUE(table().leafdecay_trunk_cache.empty());  // the stale entry was dropped
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 0);
}

TEST_F(WorldRules, UnloadedSpaceCountsAsSupport) {
    // At y 194 the search radius of 3 reaches y 191, one node below the loaded blocks. A trunk
    // could stand there unseen, so the leaf must not decay.
    const Position leaf{0, lowest_loaded_y + 2, 0};
    put(leaf, "default:leaves");
    table().leafdecay_trunk_find_allow_accumulator = 5;
    act("group:leafdecay", leaf);
    EXPECT_EQ(at(leaf), "default:leaves");
    const auto support = table().leafdecay_trunk_cache.at(platform::position_hash(leaf));
    EXPECT_EQ(at(support), "ignore");
    act("group:leafdecay", leaf);
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 4);  // the cached unloaded space still holds
}

TEST_F(WorldRules, EachStepReplacesTheSearchBudget) {
    // The large start value shows that a step overwrites the budget and does not add to it. The
    // new value is 5000 per second of step time with the fraction dropped: 0.1 gives 500, and
    // 0.0333 gives 166.5, kept as 166.
    table().leafdecay_trunk_find_allow_accumulator = 99999;
    server().step(0.1);
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 500);
    server().step(0.0333);
    EXPECT_EQ(table().leafdecay_trunk_find_allow_accumulator, 166);
}

TEST_F(WorldRules, EnclosedLeafDecaysOnlyOnceANeighbourOpens) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) put(offset(O, dx, dy, dz), "default:stone");
    // The leaf replaces the centre of the 3x3x3 stone cube, so none of its 26 neighbours is air or
    // liquid and the rule's neighbour condition fails.
    put(O, "default:leaves");
    // 30 seconds hold about 15 intervals of 2 seconds, enough that an unconditional rule with a
    // chance of one in 5 would very likely have removed the leaf.
    for (int i = 0; i < 300; ++i) server().step(0.1);
    EXPECT_EQ(at(O), "default:leaves");
    platform::clear_node(offset(O, 0, 1, 0));
    // Decay is random, so the loop waits for it. 60 seconds give about 30 chances of one in 5, and
    // a leaf outlasts them all about once in 800 times.
    for (int i = 0; i < 600 && at(O) != "air"; ++i) server().step(0.1);
    EXPECT_EQ(at(O), "air");
}

// ---- grass and snow cover

TEST_F(WorldRules, DirtTakesTheCoverThatLightAndTheNodeAboveGive) {
    struct Case {
        const char* above;
        double time;
        const char* becomes;
    };
    // Grass needs both enough light and a node above that lets light through, so air at midnight
    // and stone at noon both leave plain dirt. Snow above gives the snowy cover instead. A name
    // that is not registered leaves the dirt as it is.
    const Case cases[] = {
        {"air", 0.5, "default:dirt_with_grass"},
        {"default:snow", 0.5, "default:dirt_with_snow"},
        {"default:glass", 0.5, "default:dirt_with_grass"},
        {"air", 0.0, "default:dirt"},
        {"default:water_source", 0.5, "default:dirt"},
        {"default:stone", 0.5, "default:dirt"},
        {"nowhere:thing", 0.5, "default:dirt"},
    };
    double x = -12;
    for (const Case& c : cases) {
        // Set for each case, so the midnight case does not darken the ones after it.
        platform::set_time_of_day(c.time);
        const Position p{x, 220, 0};
        put(p, "default:dirt");
        put(offset(p, 0, 1, 0), c.above);
        act("default:dirt", p);
        EXPECT_EQ(at(p), c.becomes) << c.above << " at " << c.time;
        x += 4;
    }

    // In a cave at noon the light stays below 13.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dz = -3; dz <= 3; ++dz) put(offset(O, dx, 3, dz), "default:stone");
    platform::set_time_of_day(0.5);
    put(O, "default:dirt");
    // The node above is air, as in the first case, so the shade of the roof three nodes up is what
    // keeps the dirt bare.
    act("default:dirt", O);
    EXPECT_EQ(at(O), "default:dirt");
}

TEST_F(WorldRules, GrassIsUncoveredBelowNodesThatShutOutLight) {
    struct Case {
        const char* above;
        const char* becomes;
    };
    // An unregistered node above leaves the grass alone, just as it leaves bare dirt alone in the
    // previous test: with unknown properties, neither rule changes anything.
    const Case cases[] = {
        {"default:stone", "default:dirt"},
        {"default:water_source", "default:dirt"},
        {"air", "default:dirt_with_grass"},
        {"default:glass", "default:dirt_with_grass"},
        {"nowhere:thing", "default:dirt_with_grass"},
    };
    platform::set_time_of_day(0.0);  // no light level is tested
    double x = -12;
    for (const Case& c : cases) {
        const Position p{x, 220, 0};
        put(p, "default:dirt_with_grass");
        put(offset(p, 0, 1, 0), c.above);
        act("default:dirt_with_grass", p);
        EXPECT_EQ(at(p), c.becomes) << c.above;
        x += 4;
    }
    // The node above is at y 240, outside the loaded blocks. Grass at the edge of loaded space
    // must stay, since what covers it is not known.
    const Position top{0, highest_loaded_y, 0};  // "ignore" above
    put(top, "default:dirt_with_grass");
    act("default:dirt_with_grass", top);
    EXPECT_EQ(at(top), "default:dirt_with_grass");
}

}  // namespace
