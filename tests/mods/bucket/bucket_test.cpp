/*
 * Checks how buckets take and pour liquids, mostly by calling the item callbacks directly and in
 * places through player actions. The direct helpers build a fresh stack, run the callback on P and
 * pass back its result, where no value means the bucket refused. A carried level travels as
 * metadata text on the filled bucket and as param2 on the node, so the tests compare both. The
 * finite fixture changes one setting and reuses the same helpers, which sets the two rule sets
 * side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bucket/bucket.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::NodeRecord;
using platform::Position;
using platform::StackValue;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The base and bucket modules in air at y 200; "bea" joined. A pointed node P with the cell
// above it A.
class BucketTest : public ::testing::Test {
protected:
    static constexpr Position P{0, 200, 0}, A{0, 201, 0};

    // The settings have to come in as an argument, because the server is built in the initialiser
    // list and a derived fixture could not pass them later. The emerged box covers y 192 to 215,
    // which holds P, A and the lower floor at y 197 used by the flow test.
    explicit BucketTest(const Settings& settings = {})
        : t_({{"default", {}, mods::load_default}, {"bucket", {}, mods::load_bucket}},
             frostvale_test::fresh_world_dir(), settings) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        EXPECT_TRUE(actions::join(t_.server(), "bea").ok);
        EXPECT_TRUE(actions::move_to(t_.server(), "bea", {2, 200.5, 2}).ok);  // within reach of P
        bea = t_.server().objects().player_by_name("bea")->handle;
    }

    // Runs the callback from the item definition, on_place for pouring and on_use for taking.
    // Nothing is wielded and no reach is checked here, and the resulting stack is only returned,
    // so a test that cares about the player's hand has to use the player actions instead.
    static std::optional<StackValue> use(const std::string& item, StackValue stack, platform::ObjectHandle user,
                                         bool place = false) {
        const platform::ItemDef* def = platform::lookup_item_def(item);
        const auto target = platform::PointedTarget::at_node(P, A);
        return place ? def->on_place(std::move(stack), user, target) : def->on_use(std::move(stack), user, target);
    }
    std::optional<StackValue> take() {
        return use("bucket:bucket_empty", platform::make_stack("bucket:bucket_empty"), bea);
    }
    // The level is written as plain text, so a test can pass values that are no valid level. An
    // empty handle is replaced by bea, which means this helper cannot pour without a user; the
    // protection test calls on_place itself for that.
    std::optional<StackValue> pour(const std::string& level = "8", platform::ObjectHandle user = {}) {
        StackValue full = platform::make_stack("bucket:bucket_water");
        platform::set_stack_meta_text(full, level);
        return use("bucket:bucket_water", full, user ? user : bea, true);
    }
    static NodeRecord at(const Position& p) { return platform::read_node(p); }
    static NodeRecord liquid(const char* name, int level) { return {name, 0, std::uint8_t(level)}; }
    // Light sits in param1 and depends on the surroundings, so it is zeroed to leave only name and
    // param2 to compare.
    static NodeRecord without_light(NodeRecord n) { return {n.name, 0, n.param2}; }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

class FiniteBucketTest : public BucketTest {
protected:
    FiniteBucketTest() : BucketTest({{"liquid_finite", "true"}}) {}
};

TEST_F(BucketTest, TakesSourcesOnlyAndPoursFullSources) {
    platform::write_node(P, {"default:water_flowing", 0, 3});
    // Without finite liquids flowing water cannot be taken, and the node must stay as it was.
    EXPECT_FALSE(take());
    EXPECT_EQ(at(P).name, "default:water_flowing");

    platform::write_node(P, {"default:water_source"});
    const auto full = take();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, "bucket:bucket_water");
    // A source counts as the full level, 8.
    EXPECT_EQ(platform::stack_meta_text(*full), "8");
    EXPECT_EQ(at(P).name, "air");

    // Into air: the pointed cell itself is replaceable. A level text is ignored without finite liquids.
    const auto empty = pour("3");
    ASSERT_TRUE(empty);
    EXPECT_EQ(platform::stack_to_text(*empty), "bucket:bucket_empty");
    // The node becomes a source whatever the text says, although the 3 still arrives in param2.
    EXPECT_EQ(without_light(at(P)), liquid("default:water_source", 3));
}

TEST_F(FiniteBucketTest, CarriesAndAddsLevels) {
    platform::write_node(P, {"default:water_flowing", 0, 3});
    const auto full = take();
    ASSERT_TRUE(full);
    EXPECT_EQ(platform::stack_meta_text(*full), "3");

    struct Case {
        const char* what;
        NodeRecord before;
        std::string level;
        NodeRecord after;
    };
    // Levels add up to at most 8, and 8 makes a source: 6 + 3 is cut from 9 to 8. A source counts
    // as 8 even though its param2 is 0. Text that is missing, out of range or not a whole number
    // is read as 8. Another liquid is replaced and its level is not added, so lava of level 5 and
    // water of level 3 give water of level 3, not a source.
    const Case cases[] = {
        {"into air", {"air"}, "3", liquid("default:water_flowing", 3)},
        {"onto flowing water of level 6", liquid("default:water_flowing", 6), "3", liquid("default:water_source", 8)},
        {"onto the source", liquid("default:water_source", 0), "3", liquid("default:water_source", 8)},
        {"a bucket without a level", {"air"}, "", liquid("default:water_source", 8)},
        {"a level above the range counts as full", {"air"}, "200", liquid("default:water_source", 8)},
        {"a negative level counts as full", {"air"}, "-3", liquid("default:water_source", 8)},
        {"a level that is no whole number", {"air"}, "3.5", liquid("default:water_source", 8)},
        {"onto another liquid's flow", liquid("default:lava_flowing", 5), "3", liquid("default:water_flowing", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // P is rewritten for each case, so no level is carried over from the case before.
        platform::write_node(P, c.before);
        ASSERT_TRUE(pour(c.level));
        EXPECT_EQ(without_light(at(P)), c.after);
    }
}

TEST_F(FiniteBucketTest, FlowingWaterTakenAndPouredKeepsItsLevelAsItFlows) {
    // P in a pit of stone, open above; beside it a floor two nodes lower.
    const Position pit_sides[] = {{1, 200, 0}, {-1, 200, 0}, {0, 200, 1}, {0, 200, -1}, {0, 199, 0}};
    // Stone on four sides and below leaves the water in P nowhere to flow.
    for (const Position& p : pit_sides) platform::write_node(p, {"default:stone"});
    // A floor of 7 by 7 nodes centred on (6,197,0); the water lies one node higher, at y 198.
    for (double z = -3; z <= 3; ++z)
        for (double x = 3; x <= 9; ++x) platform::write_node({x, 197, z}, {"default:stone"});
    platform::write_node(P, {"default:water_flowing", 0, 3});
    const auto full = take();
    ASSERT_TRUE(full);
    ASSERT_EQ(platform::stack_meta_text(*full), "3");
    // The text from the filled bucket goes straight back in, so the whole round trip is tested and
    // not only its two halves.
    ASSERT_TRUE(pour(platform::stack_meta_text(*full)));
    EXPECT_EQ(without_light(at(P)), liquid("default:water_flowing", 3));
    // A hundred steps of 0.1 give the liquid ten seconds of world time to flow.
    for (int i = 0; i < 100; ++i) t_.server().step(0.1);
    EXPECT_EQ(without_light(at(P)), liquid("default:water_flowing", 3)) << "held in the pit";

    // Poured over the open floor the three eighths spread out and none is lost or made.
    const Position over_floor{6, 198, 0};
    // Written directly, because the pouring helper always aims at P.
    platform::write_node(over_floor, {"default:water_flowing", 0, 3});
    for (int i = 0; i < 200; ++i) t_.server().step(0.1);
    int total = 0, cells = 0;
    // Adds up param2 over the 49 cells above the floor. A sum of 3 shows that the amount is kept,
    // and more than one cell shows that it really spread, for example as 2 and 1 or as three cells
    // of 1.
    for (double z = -3; z <= 3; ++z)
        for (double x = 3; x <= 9; ++x) {
            const NodeRecord n = at({x, 198, z});
            if (n.name != "default:water_flowing") continue;
            total += n.param2;
            ++cells;
        }
    EXPECT_EQ(total, 3);
    EXPECT_GT(cells, 1);
}

TEST_F(BucketTest, PlayersPointTheBucketAtWaterThatIsOtherwiseUnpointable) {
    platform::write_node(P, {"default:water_source"});
    EXPECT_FALSE(actions::use(t_.server(), "bea", P, {0, 1, 0}).ok);  // by hand the water is not pointed at
    // The bucket has to be in the hand, since what can be pointed at depends on the wielded item.
    // Unlike the direct helpers, this way the filled bucket replaces the empty one in the hand.
    platform::set_wielded_stack(bea, platform::make_stack("bucket:bucket_empty"));
    ASSERT_TRUE(actions::use(t_.server(), "bea", P, {0, 1, 0}).ok);
    EXPECT_EQ(platform::wielded_stack(bea).name, "bucket:bucket_water");
    EXPECT_EQ(at(P).name, "air");
}

TEST_F(BucketTest, WaterOnLavaReplacesIt) {
    platform::write_node(P, liquid("default:lava_flowing", 5));
    ASSERT_TRUE(pour());
    EXPECT_EQ(at(P).name, "default:water_source");
}

TEST_F(BucketTest, PoursBesideSolidNodesAndNotIntoThem) {
    platform::write_node(P, {"default:stone"});
    // Stone at P cannot be replaced, so the water goes to A. Once A is stone too there is no cell
    // left and the pour gives no stack.
    ASSERT_TRUE(pour());
    EXPECT_EQ(at(A).name, "default:water_source");
    platform::write_node(A, {"default:stone"});
    EXPECT_FALSE(pour());
}

TEST_F(BucketTest, ChestGetsTheClickUnlessSneaking) {
    platform::write_node(P, {"default:chest_locked"});
    // The bucket comes back still full and A stays air, because the click went to the chest. With
    // sneak held the same call skips the chest and pours into A.
    EXPECT_EQ(pour()->name, "bucket:bucket_water");
    EXPECT_EQ(at(A).name, "air");
    ASSERT_TRUE(actions::set_keys(t_.server(), "bea", {.sneak = true}).ok);
    EXPECT_EQ(pour()->name, "bucket:bucket_empty");
    EXPECT_EQ(at(A).name, "default:water_source");
}

TEST_F(BucketTest, ProtectedPlacesRefuseAndAreLogged) {
    // Every position now counts as protected, for every name, until the test ends. Taking and
    // pouring must both leave the node unchanged and log the attempt.
    platform::set_protection_test([](const Position&, std::string_view) { return true; });
    EXPECT_FALSE(pour());
    EXPECT_EQ(at(P).name, "air");
    EXPECT_TRUE(t_.server().log().contains(
        "action", "bea tried to place default:water_source at protected position (0,200,0) with a bucket"));

    platform::write_node(P, {"default:water_source"});
    EXPECT_FALSE(take());
    EXPECT_EQ(at(P).name, "default:water_source");
    EXPECT_TRUE(t_.server().log().contains("action", "bea tried to take default:water_source at protected position"));

    platform::clear_node(P);
    const platform::ItemDef* lava = platform::lookup_item_def("bucket:bucket_lava");
    // With an empty handle as user there is no player name to log, so the entry speaks of a mod.
    EXPECT_FALSE(
        lava->on_place(platform::make_stack("bucket:bucket_lava"), {}, platform::PointedTarget::at_node(P, A)));
    EXPECT_TRUE(t_.server().log().contains("action", "A mod tried to place default:lava_source"));
}

TEST_F(BucketTest, LavaBucketBurnsAndLeavesTheEmptyBucket) {
    platform::CraftQuery fuel;
    fuel.method = "fuel";
    fuel.items = {platform::make_stack("bucket:bucket_lava")};
    // The query yields the burn time and also what is left of the input, so burning the lava does
    // not use up the bucket.
    const auto [result, left] = platform::craft_result(fuel);
    EXPECT_EQ(result.time, 60);
    ASSERT_EQ(left.items.size(), 1u);
    EXPECT_EQ(left.items[0].name, "bucket:bucket_empty");
    EXPECT_EQ(platform::resolve_alias("bucket_water"), "bucket:bucket_water");
    // The table can be looked up by the flowing name as well, and the entry leads to the source.
    EXPECT_EQ(mods::bucket().liquids.at("default:lava_flowing").source, "default:lava_source");
}

}  // namespace
