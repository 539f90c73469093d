/*
 * Shoots bows on a walled stone range in a test server and checks what a shot costs, how the arrow
 * flies and what it leaves behind. A test fills slots of ann's main inventory, uses a bow,
 * advances the world in steps of a tenth of a second and then searches for arrow entities, dropped
 * items or changed nodes. The kind of arrow comes from the slot after the bow's, so the slots must
 * be filled before the shot. An arrow moves and strikes while the world is stepped, so a shot can
 * be inspected in the air before run is called.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bucket/bucket.hpp"
#include "mods/default/default.hpp"
#include "mods/throwing/throwing.hpp"
#include "mods/wildkin/wildkin.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::ObjectHandle;
using platform::Position;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Registers the one node of the "fire" module that these tests look for. It is not walkable, so
// things can pass through it.
void load_flame() {
    platform::NodeDef flame;
    flame.walkable = false;
    platform::define_node("fire:basic_flame", flame);
}

// "ann" stands at the origin of a stone floor at y 200, looking along +x; a stone wall
// stands at x 8..10.
class Bows : public ::testing::Test {
protected:
    // Settings go in with the modules because the server is built here; a derived fixture can
    // change them just by passing its own list.
    explicit Bows(Settings settings = {})
        : t_({{"default", {}, mods::load_default},
              {"bucket", {}, mods::load_bucket},
              {"fire", {}, load_flame},
              {"wildkin", {}, mods::load_wildkin},
              {"throwing", {}, mods::load_throwing}},
             frostvale_test::fresh_world_dir(), std::move(settings)) {
        t_.server().map().emerge_area({-16, 192, -16}, {31, 215, 15});
        for (int x = -4; x <= 12; ++x)
            for (int z = -3; z <= 3; ++z) platform::write_node({double(x), 200, double(z)}, {"default:stone"});
        // The wall is 3 by 5 by 7 nodes, 105 in all. Its near face lies at x 7.5, half a node
        // before the centres at x 8, so the last free cell in front of it is x 7.
        for (int x = 8; x <= 10; ++x)
            for (int y = 201; y <= 205; ++y)
                for (int z = -3; z <= 3; ++z)
                    platform::write_node({double(x), double(y), double(z)}, {"default:stone"});
        EXPECT_TRUE(engine::actions::join(t_.server(), "ann").ok);
        // A node reaches half a unit past its centre, so 200.5 is the top of the floor at y 200.
        EXPECT_TRUE(engine::actions::move_to(t_.server(), "ann", {0, 200.5, 0}).ok);
        // An arrow starts at y 202, so a target at that height gives a level look and puts the
        // full speed into x.
        EXPECT_TRUE(engine::actions::look_at(t_.server(), "ann", {20, 202, 0}).ok);
        ann = platform::find_player("ann");
        inv = *platform::player_inventory(ann);
    }
    // Adding 0.5 before the cut to int rounds to the nearest step, so a product that falls a hair
    // short of a whole number does not lose one: 0.5 seconds gives 5.5 and so five steps.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    // Holds the bow in slot 1 and uses it once.
    void shoot() {
        // If an assertion fails, just this helper ends; a test that reads an arrow afterwards may
        // then find none.
        ASSERT_TRUE(engine::actions::wield(t_.server(), "ann", 1).ok);
        ASSERT_TRUE(engine::actions::use(t_.server(), "ann").ok);
    }
    // Objects without an entity record are skipped before the name is read.
    std::vector<ObjectHandle> entities(const std::string& type) {
        std::vector<ObjectHandle> found;
        for (ObjectHandle o : t_.server().objects().all_entities())
            if (auto* r = platform::entity_record(o); r && r->name == type) found.push_back(o);
        return found;
    }
    // Pairs each dropped item's position with its item text. The cast yields null for a value of
    // another type, so the dereference relies on the name filter having let through nothing but
    // dropped items.
    std::vector<std::pair<Position, std::string>> lying() {
        std::vector<std::pair<Position, std::string>> found;
        for (ObjectHandle o : entities(platform::dropped_item_entity_name()))
            found.push_back({platform::object_position(o),
                             std::any_cast<platform::DroppedItem>(&platform::entity_record(o)->own)->carried_item});
        return found;
    }
    // Adds up the matching stacks in the whole main list, so a test need not know which slot a
    // shot paid from.
    int count(const std::string& item) {
        int n = 0;
        for (const auto& s : platform::get_list_stacks(inv, "main"))
            if (s.name == item) n += s.count;
        return n;
    }

    frostvale_test::TestServer t_;
    ObjectHandle ann;
    // Acts on ann's live inventory and not on a copy: slots set through it are what the bow sees,
    // and reads after a shot show what was taken.
    platform::Inventory inv;
};

// The slot after the bow selects the kind, but the payment may come from another stack of that
// kind. With fire arrows in slots 3 and 7, slot 7 drops to four and slot 3 keeps its five.
TEST_F(Bows, TheSlotBesideTheBowChoosesTheArrowAndAnyStackOfItPays) {
    platform::set_slot(inv, "main", 2, "throwing:bow_wood");
    platform::set_slot(inv, "main", 3, "throwing:arrow_fire 5");
    platform::set_slot(inv, "main", 5, "throwing:arrow 5");
    platform::set_slot(inv, "main", 7, "throwing:arrow_fire 5");
    ASSERT_TRUE(engine::actions::wield(t_.server(), "ann", 2).ok);
    ASSERT_TRUE(engine::actions::use(t_.server(), "ann").ok);
    EXPECT_EQ(entities("throwing:arrow_fire_entity").size(), 1u);
    EXPECT_EQ(platform::get_slot(inv, "main", 7), platform::make_stack("throwing:arrow_fire 4"));
    EXPECT_EQ(platform::get_slot(inv, "main", 3), platform::make_stack("throwing:arrow_fire 5"));
    // 1310 is 65535 / 50 rounded down, the wear of one shot for a bow that lasts fifty.
    EXPECT_EQ(platform::get_slot(inv, "main", 2).wear, 1310);

    // With both fire stacks gone the slot beside the bow is empty. The plain arrows in slot 5 must
    // not be picked up in its place, and a use without a shot must add no wear.
    platform::set_slot(inv, "main", 3, "");
    platform::set_slot(inv, "main", 7, "");
    ASSERT_TRUE(engine::actions::use(t_.server(), "ann").ok);
    EXPECT_EQ(entities("throwing:arrow_entity").size(), 0u);  // plain arrows only in slot 5
    EXPECT_EQ(platform::get_slot(inv, "main", 2).wear, 1310);
}

// Rounding the wear down lets a bow outlive its divisor by one shot. Wood takes 1310 a shot: fifty
// make 65500, still within 65535, and the fifty-first goes past it. Steel takes 327, so two
// hundred make 65400 and the next one breaks it.
TEST_F(Bows, EachBowBreaksOnTheShotAfterItsDivisor) {
    struct Case {
        const char* bow;
        int whole_shots;
    };
    for (const Case c :
         {Case{"throwing:bow_wood", 50}, Case{"throwing:bow_stone", 100}, Case{"throwing:bow_steel", 200}}) {
        SCOPED_TRACE(c.bow);
        const auto* bow = platform::lookup_item_def(c.bow);
        platform::StackValue held = platform::make_stack(c.bow);
        // Three stacks give 297 arrows, enough for the longest run of 201 shots.
        platform::set_slot(inv, "main", 2, "throwing:arrow 99");
        platform::set_slot(inv, "main", 3, "throwing:arrow 99");
        platform::set_slot(inv, "main", 4, "throwing:arrow 99");
        const auto before = entities("throwing:arrow_entity").size();
        // The bow is not in the inventory here. Wear lives in the stack that on_use returns, so
        // each result has to be fed into the next call.
        for (int shot = 1; shot <= c.whole_shots; ++shot) held = *bow->on_use(held, ann, {});
        EXPECT_FALSE(held.empty());
        held = *bow->on_use(held, ann, {});
        EXPECT_TRUE(held.empty());
        // The shot that breaks the bow still sends its arrow, hence the extra one. The world is
        // not stepped in this test, so the arrows stay where they are and can be counted.
        EXPECT_EQ(entities("throwing:arrow_entity").size(), before + c.whole_shots + 1);
        for (ObjectHandle o : entities("throwing:arrow_entity")) platform::remove_object(o);
    }
}

TEST_F(Bows, AnArrowFliesDropsAndLandsBeforeTheWall) {
    platform::set_slot(inv, "main", 1, "throwing:bow_stone");
    platform::set_slot(inv, "main", 2, "throwing:arrow 2");
    shoot();
    // at(0) throws if no arrow was made, where an index would read past the end.
    const ObjectHandle arrow = entities("throwing:arrow_entity").at(0);
    // The arrow starts 1.5 above the feet at 200.5.
    EXPECT_EQ(platform::object_position(arrow), (Position{0, 202, 0}));
    EXPECT_NEAR(platform::object_velocity(arrow).x, 19, 1e-9);
    // At 19 nodes a second the wall is less than half a second away, so one second covers the
    // flight and the landing.
    run(1);
    EXPECT_TRUE(entities("throwing:arrow_entity").empty());
    const auto items = lying();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].second, "throwing:arrow");
    // The item has to lie on ann's side of the wall face at 7.5, yet well down the range.
    EXPECT_LT(items[0].first.x, 7.5);
    EXPECT_GT(items[0].first.x, 4);
    EXPECT_EQ(count("throwing:arrow"), 1);
}

TEST_F(Bows, ArrowsWoundWhatTheyPassAndTakeHorsesWithThem) {
    ASSERT_TRUE(engine::actions::join(t_.server(), "bob").ok);
    // Bob stands one node to the side of the arrow's line at z 0, so he is wounded by an arrow
    // that passes him, not by a direct hit.
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "bob", {5.5, 200.5, 1}).ok);
    const ObjectHandle bob = platform::find_player("bob");
    platform::set_slot(inv, "main", 1, "throwing:bow_wood");
    platform::set_slot(inv, "main", 2, "throwing:arrow");
    shoot();
    run(0.5);
    // Three points below a full 20.
    EXPECT_EQ(platform::object_hp(bob), 17);
    EXPECT_TRUE(entities("throwing:arrow_entity").empty());

    platform::set_slot(inv, "main", 2, "throwing:arrow_fire");
    // Moves bob behind ann so that the second arrow meets the horse alone, which stands on the
    // other side of the line.
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "bob", {-3, 200.5, 3}).ok);
    const ObjectHandle horse = platform::spawn_entity({5, 201, -1}, "wildkin:horseh1");
    shoot();
    run(0.5);
    // A missing record means that the horse is gone. The next two checks make sure it did not turn
    // into its item, neither in the inventory nor on the ground.
    EXPECT_FALSE(platform::entity_record(horse));
    EXPECT_EQ(count("wildkin:horseh1"), 0);
    for (const auto& [pos, item] : lying()) EXPECT_NE(item, "wildkin:horseh1");
}

TEST_F(Bows, AFireArrowLightsItsWayAndSetsAFlameBeforeWhatItStrikes) {
    platform::set_slot(inv, "main", 1, "throwing:bow_wood");
    platform::set_slot(inv, "main", 2, "throwing:arrow_fire");
    shoot();
    run(0.2);
    // The box takes in the whole range and its wall, so the count also shows that two steps leave
    // a single light behind.
    const auto lights = platform::find_nodes_in_box({-4, 198, -3}, {12, 206, 3}, {"throwing:light"});
    EXPECT_EQ(lights.size(), 1u);
    run(1);
    const auto flames = platform::find_nodes_in_box({-4, 198, -3}, {12, 206, 3}, {"fire:basic_flame"});
    ASSERT_EQ(flames.size(), 1u);
    // The flame burns in the free cell before the wall at x 8, not in the stone.
    EXPECT_EQ(flames[0].x, 7);
    // Lights outlast the arrow for a while; after this wait none may be left.
    run(10.5);
    EXPECT_TRUE(platform::find_nodes_in_box({-4, 198, -3}, {12, 206, 3}, {"throwing:light"}).empty());
}

// Nodes beyond x 2 are protected, and the searches start at x 3 to cover that part. Neither the
// light on the way nor the flame at the end may appear there.
TEST_F(Bows, AFireArrowChangesNoProtectedNode) {
    platform::set_protection_test([](const Position& pos, std::string_view) { return pos.x > 2; });
    platform::set_slot(inv, "main", 1, "throwing:bow_wood");
    platform::set_slot(inv, "main", 2, "throwing:arrow_fire");
    shoot();
    run(1.5);
    EXPECT_TRUE(platform::find_nodes_in_box({3, 198, -3}, {12, 206, 3}, {"fire:basic_flame"}).empty());
    EXPECT_TRUE(platform::find_nodes_in_box({3, 198, -3}, {12, 206, 3}, {"throwing:light"}).empty());
}

class CreativeBows : public Bows {
protected:
    CreativeBows() : Bows({{"creative_mode", "true"}, {"log_mods", "1"}}) {}
};

TEST_F(CreativeBows, AShotTakesNoArrowAndWearsNoBow) {
    platform::set_slot(inv, "main", 1, "throwing:bow_wood");
    platform::set_slot(inv, "main", 2, "throwing:arrow 3");
    shoot();
    EXPECT_EQ(entities("throwing:arrow_entity").size(), 1u);
    EXPECT_EQ(count("throwing:arrow"), 3);
    EXPECT_EQ(platform::get_slot(inv, "main", 1).wear, 0);
}

TEST_F(Bows, StandInArrowsGetTheirShooterAndTheFirstItem) {
    platform::set_slot(inv, "main", 1, "throwing:bow_wood");
    platform::set_slot(inv, "main", 2, "throwing:arrow_dig");
    shoot();
    const auto arrows = entities("throwing:arrow_dig_entity");
    ASSERT_EQ(arrows.size(), 1u);
    const auto* shot = std::any_cast<outside::ShotArrow>(&platform::entity_record(arrows[0])->own);
    EXPECT_EQ(shot->player, ann);
    EXPECT_EQ(shot->node, "throwing:bow_wood");
    run(1);
    // The wall started with 105 stone nodes, so 104 means that the arrow dug exactly one.
    EXPECT_EQ(platform::find_nodes_in_box({8, 201, -3}, {10, 205, 3}, {"default:stone"}).size(), 104u);  // one dug
}

}  // namespace
