/*
 * Checks tilling, sowing, soil, crop growth, drops and recipes of the farming module. A test
 * writes the nodes around O, puts an item into ben's hand, then acts as the player or calls a
 * periodic rule, and reads back the node and the wielded stack. The rows of a table share one
 * world, so each row has to reset whatever an earlier one may have left. Periodic rules are called
 * directly and give a fixed result, while drops and grass heights are random and judged over many
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/farming/farming.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;
using platform::Vector;

constexpr Vector up{0, 1, 0}, east{1, 0, 0};

// The base and farming modules over air blocks at y 192..239 at noon, player "ben" standing
// beside the field at O.
class FarmingTest : public ::testing::Test {
protected:
    static constexpr Position O{8, 200, 8};

    explicit FarmingTest(std::vector<std::pair<std::string, std::string>> settings = {})
        : t_({{"default", {}, mods::load_default}, {"farming", {}, mods::load_farming}},
             frostvale_test::fresh_world_dir(), std::move(settings)) {
        // Blocks are 16 nodes wide, so x and z run from -16 to 31. The field at 8 is well inside,
        // and everything a rule looks at near it exists.
        for (int z = -1; z <= 1; ++z)
            for (int y = 12; y <= 14; ++y)
                for (int x = -1; x <= 1; ++x) t_.server().map().create_block({x, y, z});
        platform::set_time_of_day(0.5);
        // The checks here are EXPECT because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(actions::join(t_.server(), "ben").ok);
        ben = t_.server().objects().player_by_name("ben")->handle;
        // Gives ben a floor two nodes from O, close enough to reach the field without standing in
        // a node that the tests change.
        put({O.x - 2, O.y - 1, O.z}, "default:stone");
        EXPECT_TRUE(actions::move_to(t_.server(), "ben", {O.x - 2, O.y, O.z}).ok);
    }

    void put(const Position& p, const std::string& name, std::uint8_t param2 = 0) {
        platform::write_node(p, {name, 0, param2});
    }
    static std::string at(const Position& p) { return platform::read_node(p).name; }
    static Position above(const Position& p) { return {p.x, p.y + 1, p.z}; }
    void wield(const std::string& itemstring) { platform::set_wielded_stack(ben, platform::make_stack(itemstring)); }
    platform::StackValue wielded() { return platform::wielded_stack(ben); }
    bool use(const Position& under, const Vector& face) { return actions::use(t_.server(), "ben", under, face).ok; }
    bool place(const Position& under, const Vector& face) { return actions::place(t_.server(), "ben", under, face).ok; }

    // Finds a rule by the first node name it was registered with, so reordering those names breaks
    // the lookup. It throws when there is none, which fails the test at once instead of letting it
    // pass without a rule.
    const platform::PeriodicNodeAction& rule(const std::string& first_node) {
        for (const auto& r : t_.server().registry().periodic_actions())
            if (r.node_names.front() == first_node) return r;
        throw std::runtime_error("no rule for " + first_node);
    }
    // Runs the rule's action once at p, without waiting for its interval or chance. Nothing checks
    // here that the node at p is one the rule is registered for; that is up to the caller.
    void act(const std::string& rule_node, const Position& p) {
        rule(rule_node).action(p, platform::read_node(p), 0, 0);
    }

    frostvale_test::TestServer t_;
    platform::ObjectHandle ben;
};

// The same world and player with creative mode switched on when the server is built.
class CreativeFarmingTest : public FarmingTest {
protected:
    CreativeFarmingTest() : FarmingTest({{"creative_mode", "true"}}) {}
};

TEST_F(FarmingTest, HoeTillsBareTillableGroundOnly) {
    struct Case {
        const char* what;
        const char* ground;
        const char* cover;  // nullptr = air
        const char* after;
    };
    const Case cases[] = {
        {"dirt", "default:dirt", nullptr, "farming:soil"},
        {"grass-covered dirt", "default:dirt_with_grass", nullptr, "farming:soil"},
        {"dirt under grass", "default:dirt", "default:grass_1", "default:dirt"},
        {"dirt under a snow layer", "default:dirt", "default:snow", "default:dirt"},
        {"soil already", "farming:soil", nullptr, "farming:soil"},
        {"stone", "default:stone", nullptr, "default:stone"},
        {"dirt with snow", "default:dirt_with_snow", nullptr, "default:dirt_with_snow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(O, c.ground);
        // The cover of the row before would still be there, so a row without one has to clear the
        // node.
        c.cover ? put(above(O), c.cover) : platform::clear_node(above(O));
        wield("farming:hoe_steel");
        use(O, east);  // the face pointed at does not matter
        EXPECT_EQ(at(O), c.after);
        // Tilling shows in the node's change. It costs the steel hoe 329 of wear, and a use
        // without effect costs nothing. Each row wields a new hoe, so wear does not add up.
        const bool tilled = std::string(c.after) != c.ground;
        EXPECT_EQ(platform::stack_wear(wielded()), tilled ? 329 : 0);
    }
}

TEST_F(FarmingTest, ProtectedGroundIsNeitherTilledNorSown) {
    // Refuses everyone at both the ground and the node above it, so tilling and sowing are covered
    // whichever of the two they ask about.
    platform::set_protection_test([](const Position& p, std::string_view) { return p == O || p == above(O); });
    put(O, "default:dirt");
    wield("farming:hoe_wood");
    use(O, up);
    EXPECT_EQ(at(O), "default:dirt");
    EXPECT_EQ(platform::stack_wear(wielded()), 0);
    put(O, "farming:soil");
    wield("farming:seed_wheat 2");
    place(O, up);
    EXPECT_EQ(at(above(O)), "air");
    EXPECT_EQ(platform::stack_count(wielded()), 2);
}

TEST_F(FarmingTest, HoesLastExactlyTheirUses) {
    // The last use has to till as well and only then break the hoe: the wooden one is still in
    // hand before till 30 and gone after it.
    for (const auto& [hoe, uses] : std::map<std::string, int>{{"farming:hoe_wood", 30}, {"farming:hoe_bronze", 220}}) {
        SCOPED_TRACE(hoe);
        wield(hoe);
        for (int i = 1; i <= uses; ++i) {
            ASSERT_FALSE(wielded().empty()) << "broke before tilling " << i;
            // Put back before each use, because only a use that tills wears the hoe down.
            put(O, "default:dirt");
            use(O, up);
            ASSERT_EQ(at(O), "farming:soil");
        }
        EXPECT_TRUE(wielded().empty());
    }
}

TEST_F(FarmingTest, SeedsGoOnlyOntoTheTopOfTilledSoil) {
    struct Case {
        const char* what;
        const char* ground;
        const char* cover;
        Vector face;
        bool sown;
    };
    const Case cases[] = {
        {"top of soil", "farming:soil", nullptr, up, true},
        {"top of wet soil", "farming:soil_wet", nullptr, up, true},
        {"side of soil", "farming:soil", nullptr, east, false},
        {"dirt", "default:dirt", nullptr, up, false},
        {"soil under stone", "farming:soil", "default:stone", up, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(O, c.ground);
        c.cover ? put(above(O), c.cover) : platform::clear_node(above(O));
        // This is where something placed against the east face would end up. It is emptied first
        // so that the last check of the row can tell a seed wrongly sown there.
        platform::clear_node({O.x + 1, O.y, O.z});
        wield("farming:seed_wheat 5");
        place(O, c.face);
        EXPECT_EQ(at(above(O)) == "farming:wheat_1", c.sown);
        // A sown seed leaves the hand, 5 becoming 4; a refused one stays.
        EXPECT_EQ(platform::stack_count(wielded()), c.sown ? 4 : 5);
        EXPECT_NE(at({O.x + 1, O.y, O.z}), "farming:wheat_1");
    }
}

TEST_F(CreativeFarmingTest, SowingKeepsTheSeedInCreativeMode) {
    put(O, "farming:soil");
    wield("farming:seed_cotton 5");
    // The crop is planted as usual, and only the stack differs: it stays at 5 where the ordinary
    // game goes down to 4.
    ASSERT_TRUE(place(O, up));
    EXPECT_EQ(at(above(O)), "farming:cotton_1");
    EXPECT_EQ(platform::stack_count(wielded()), 5);
}

TEST_F(FarmingTest, SoilRuleWatersDriesAndReverts) {
    // Three nodes from the soil and level with it, a distance at which water still has to count.
    const Position water{O.x + 3, O.y, O.z};
    struct Case {
        const char* what;
        const char* soil;
        const char* cover;  // nullptr = air
        bool near_water;
        const char* after;
    };
    // The rows give the order of decisions. A cover that is neither air nor a crop turns the soil
    // to dirt, even beside water. Otherwise water makes it wet. Without water, wet soil first
    // becomes dry soil, and dry soil turns to dirt only when bare. Wet soil without water or crop
    // therefore needs two runs to become dirt: soil_wet, soil, dirt.
    const Case cases[] = {
        {"bare soil by water gets wet", "farming:soil", nullptr, true, "farming:soil_wet"},
        {"wet soil by water stays", "farming:soil_wet", nullptr, true, "farming:soil_wet"},
        {"dry soil under a crop stays", "farming:soil", "farming:wheat_3", false, "farming:soil"},
        {"bare dry soil reverts", "farming:soil", nullptr, false, "default:dirt"},
        {"wet soil dries", "farming:soil_wet", nullptr, false, "farming:soil"},
        {"wet soil under a crop dries", "farming:soil_wet", "farming:wheat_3", false, "farming:soil"},
        {"covered soil reverts even by water", "farming:soil", "default:stone", true, "default:dirt"},
        {"covered wet soil reverts", "farming:soil_wet", "default:wood", true, "default:dirt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(O, c.soil);
        c.cover ? put(above(O), c.cover) : platform::clear_node(above(O));
        c.near_water ? put(water, "default:water_source") : platform::clear_node(water);
        // One rule serves both soils and is found under the dry one, which also stands first for
        // the rows that start wet.
        act("farming:soil", O);
        EXPECT_EQ(at(O), c.after);
    }
}

TEST_F(FarmingTest, CropsGrowOnlyOnWetSoilInDaylight) {
    const Position crop = above(O);
    struct Case {
        const char* what;
        const char* soil;
        const char* plant;
        bool dark;
        const char* after;
    };
    // One run adds one stage, and stage 8 is the last. Each of the three refusing rows breaks a
    // single condition, so a failure points to that condition.
    const Case cases[] = {
        {"wet soil, daylight", "farming:soil_wet", "farming:wheat_1", false, "farming:wheat_2"},
        {"cotton", "farming:soil_wet", "farming:cotton_7", false, "farming:cotton_8"},
        {"dry soil", "farming:soil", "farming:wheat_1", false, "farming:wheat_1"},
        {"dark", "farming:soil_wet", "farming:wheat_1", true, "farming:wheat_1"},
        {"ripe", "farming:soil_wet", "farming:wheat_8", false, "farming:wheat_8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(O, c.soil);
        put(crop, c.plant);
        // Set in every row, or the rows after the dark one would run at midnight.
        platform::set_time_of_day(c.dark ? 0 : 0.5);
        // The rules are registered per crop group, so the plant's name decides between group:wheat
        // and group:cotton.
        const std::string kind = std::string(c.plant).find("wheat") != std::string::npos ? "wheat" : "cotton";
        act("group:" + kind, crop);
        EXPECT_EQ(at(crop), c.after);
    }
}

TEST_F(FarmingTest, RipeCropsAlwaysYieldCropAndSeed) {
    for (const auto& [node, wanted] : std::map<std::string, std::vector<std::string>>{
             {"farming:wheat_8", {"farming:wheat", "farming:seed_wheat"}},
             {"farming:cotton_8", {"farming:string", "farming:seed_cotton"}}}) {
        SCOPED_TRACE(node);
        int most = 0;
        for (int i = 0; i < 40; ++i) {
            const auto drops = platform::node_drops(node);
            for (const auto& item : wanted) {
                // A drop list repeats an item that falls more than once, so counting equal names
                // gives the amount.
                const auto n = std::count(drops.begin(), drops.end(), item);
                EXPECT_GE(n, 1);
                most = std::max<int>(most, n);
            }
        }
        // Each draw must hold at least one of both items, and over 40 draws at least one of them
        // has to come up twice or more at once.
        EXPECT_GE(most, 2);
    }
}

TEST_F(FarmingTest, GrassYieldsASeedOrItsShortestSelf) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        const auto drops = platform::node_drops("default:grass_4");
        ASSERT_EQ(drops.size(), 1u);
        ++seen[drops[0]];
    }
    // Exactly two outcomes, so grass_4 never drops itself. The size is checked before the lookups
    // below because operator[] adds a missing key and would hide an outcome that never came.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["default:grass_1"], seen["farming:seed_wheat"]);
    EXPECT_GT(seen["farming:seed_wheat"], 0);
}

TEST_F(FarmingTest, PlacedGrassTakesARandomHeightAndStaysShortestInHand) {
    put(O, "default:dirt");
    wield("default:grass_1 10");
    std::map<std::string, int> heights;
    for (int i = 1; i <= 10; ++i) {
        platform::clear_node(above(O));
        ASSERT_TRUE(place(O, up));
        ++heights[at(above(O))];
        // After the tenth placement the stack is empty and has no name or count left to compare.
        if (i < 10) {
            // The node gets a random height, but that choice must not leak into the hand, or the
            // rest of the stack would turn into taller grass.
            EXPECT_EQ(wielded().name, "default:grass_1");
            EXPECT_EQ(wielded().count, 10 - i);
        }
    }
    EXPECT_TRUE(wielded().empty());
    // Two different heights in ten are enough to show that the choice varies; which ones they are
    // is left to chance.
    EXPECT_GE(heights.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const auto& [name, n] : heights) EXPECT_EQ(name.rfind("default:grass_", 0), 0u) << name;

    wield("default:grass_1 10");
    put(above(O), "default:stone");
    const platform::ItemDef* grass = platform::lookup_item_def("default:grass_1");
    // Both positions of the target are occupied, so nothing can be placed. The handler is called
    // directly to see the stack it returns, which must be all 10 of the shortest grass and not the
    // height drawn for the attempt.
    const auto kept = grass->on_place(wielded(), ben, platform::PointedTarget::at_node(above(O), O));
    ASSERT_TRUE(kept);
    EXPECT_EQ(platform::stack_to_text(*kept), "default:grass_1 10");
}

TEST_F(FarmingTest, WheatBecomesFlourAndBread) {
    platform::CraftQuery flour;
    flour.items = std::vector<platform::StackValue>(4, platform::make_stack("farming:wheat"));
    // Fills up the grid with five empty stacks behind the four of wheat.
    flour.items.resize(9);
    EXPECT_EQ(platform::craft_result(flour).first.item.name, "farming:flour");
    platform::CraftQuery bread;
    // Baking is asked for as a cooking recipe with a single input, and its result also carries the
    // cooking time.
    bread.method = "cooking";
    bread.items = {platform::make_stack("farming:flour")};
    const auto cooked = platform::craft_result(bread).first;
    EXPECT_EQ(cooked.item.name, "farming:bread");
    EXPECT_EQ(cooked.time, 15);
}

}  // namespace
