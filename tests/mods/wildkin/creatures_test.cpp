/*
 * Checks the wildkin creatures from their spawn rules to what players do with them, and last of
 * all whether spawning repeats in a seeded world. Spawning is tested first as a plain rule and
 * then on real ground; after that, creatures are put into the fixture's world, clicked, punched or
 * left to run. Results are read from the creature's own fields, ann's inventory, items on the
 * ground and the entity record, which is null once a creature is gone. The last test builds its
 * own server twice, because it compares two whole runs.
 */
#include "tests/mods/wildkin/wildkin_fixture.hpp"

#include "engine/core/log.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/time.hpp"

#include <cmath>

namespace {

using platform::ObjectHandle;
using platform::Position;
using wildkin_test::WildkinFixture;

class Creatures : public WildkinFixture {};

// Asks the rule alone, with ground, light, height and crowd given as plain values, so no world has
// to be prepared.
TEST_F(Creatures, SpawnRulesFollowTheirGroundsLightHeightAndCrowd) {
    struct Case {
        const char* kind;
        const char* ground;
        int light;
        double height;
        int nearby;
        bool spawns;
    };
    // Several pairs straddle a bound: wolves accept light 10 but not 11, and sheep accept 15 but
    // not 7. The crowd bound differs by kind, as one neighbour stops a sheep while two do not stop
    // a wolf or a cow.
    const Case cases[] = {
        {"wildkin:sheep", "default:dirt_with_grass", 15, 10, 0, true},
        {"wildkin:sheep", "default:dirt_with_grass", 7, 10, 0, false},   // too dark
        {"wildkin:sheep", "default:dirt", 15, 10, 0, false},             // wrong ground
        {"wildkin:sheep", "default:dirt_with_grass", 15, 10, 1, false},  // crowd of one
        {"wildkin:sheep", "default:dirt_with_grass", 15, 31001, 0, false},
        {"wildkin:rat", "default:stone", 0, -100, 0, true},
        {"wildkin:wolf", "default:desert_sand", 10, 5, 2, true},
        {"wildkin:wolf", "default:desert_sand", 11, 5, 0, false},  // too bright
        {"wildkin:wolf", "default:dirt", 3, 5, 3, false},
        {"wildkin:cow", "default:dirt", 0, 5, 2, true},
        {"wildkin:pumba", "default:dirt_with_grass", 15, 5, 0, false},
        {"wildkin:jeraf", "default:desert_sand", 8, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + c.ground);
        // at throws for a kind without a spawn rule, so a misspelt name cannot pass as a refusal.
        const mods::SpawnRule& rule = mods::wildkin().spawns.at(c.kind);
        EXPECT_EQ(mods::wildkin_files::spawn_allowed(rule, c.ground, c.light, c.height, c.nearby), c.spawns);
    }
}

TEST_F(Creatures, SpawningOnAFieldStopsAtTheCrowdLimit) {
    platform::set_time_of_day(0.5);
    // Moves ann well away, since a player close by keeps creatures from coming up.
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {15, 210, 15}).ok);
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z) platform::write_node({double(x), 200, double(z)}, {"default:dirt_with_grass"});
    int spawned = 0;
    // Each success counts as one. The first sheep uses up the crowd limit of its kind, so the
    // other tries among the 49 nodes must fail.
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            spawned += mods::wildkin_files::try_spawn("wildkin:sheep", {double(x), 200, double(z)});
    EXPECT_EQ(spawned, 1);
    int cows = 0;
    // The sheep is still on the field but does not count toward the cows' crowd, so three of the
    // seven tries succeed.
    for (int x = -3; x <= 3; ++x) cows += mods::wildkin_files::try_spawn("wildkin:cow", {double(x), 200, 0});
    EXPECT_EQ(cows, 3);  // a crowd of three cows
}

TEST_F(Creatures, NothingComesUpOnASingleNodeOfGroundOrNearAPlayer) {
    platform::set_time_of_day(0.5);
    platform::write_node({0, 200, 0}, {"default:dirt_with_grass"});  // in a field of dirt
    EXPECT_FALSE(mods::wildkin_files::try_spawn("wildkin:sheep", {0, 200, 0}));
    // A patch of three by three grass nodes is ground enough. The next refusal is therefore due to
    // ann, who stands about seven nodes away.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) platform::write_node({double(x), 200, double(z)}, {"default:dirt_with_grass"});
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {5, 200.5, 5}).ok);
    EXPECT_FALSE(mods::wildkin_files::try_spawn("wildkin:sheep", {0, 200, 0}));
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {15, 210, 15}).ok);
    // The success comes last, because the sheep it creates would itself block a later try.
    EXPECT_TRUE(mods::wildkin_files::try_spawn("wildkin:sheep", {0, 200, 0}));
}

TEST_F(Creatures, ASheepIsTamedFedAndShorn) {
    const ObjectHandle sheep = spawn("wildkin:sheep");
    // A reference into the living creature, so each later check sees what the click before it
    // changed.
    mods::Creature& s = creature(sheep);
    // Shorn with an empty hand, untamed: one to three wool and the shaved look.
    click(sheep);
    EXPECT_TRUE(s.naked);
    EXPECT_GE(count("wool:white"), 1);
    EXPECT_LE(count("wool:white"), 3);
    EXPECT_EQ(look(sheep), "mobs_sheep_shaved.png mobs_sheep_shaved.x");
    const int wool = count("wool:white");
    click(sheep);  // not shorn twice
    EXPECT_EQ(count("wool:white"), wool);

    // Wheat tames first (that wheat is no feed), then eight feeds regrow the wool.
    wield("farming:wheat 20");
    // The wheat adds up as one for taming and eight for feeding, nine of twenty, which leaves the
    // eleven checked below.
    click(sheep);
    EXPECT_TRUE(s.tamed);
    EXPECT_EQ(s.food, 0);
    for (int i = 1; i <= 7; ++i) click(sheep);
    EXPECT_EQ(s.food, 7);
    EXPECT_TRUE(s.naked);
    // The eighth feed regrows the wool and sets the food count back to zero, so a sheep shorn
    // again needs eight more.
    click(sheep);
    EXPECT_FALSE(s.naked);
    EXPECT_EQ(s.food, 0);
    EXPECT_EQ(look(sheep), "mobs_sheep.png mobs_sheep.x");
    EXPECT_EQ(platform::wielded_stack(ann), platform::make_stack("farming:wheat 11"));
    click(sheep);  // tamed and woolly: the wheat stays
    EXPECT_EQ(platform::wielded_stack(ann), platform::make_stack("farming:wheat 11"));
}

// How many milkings a cow allows is not fixed, so the loop goes on until she is marked milked,
// with 40 tries as the limit.
TEST_F(Creatures, ACowGivesMilkForAnEmptyBucketUntilItRunsDry) {
    const ObjectHandle cow = spawn("wildkin:cow");
    platform::set_slot(inv, "main", 1, "bucket:bucket_empty");
    platform::set_slot(inv, "main", 2, "bucket:bucket_empty");
    wield("bucket:bucket_empty");
    int milk = 0;
    for (int i = 0; i < 40 && !creature(cow).milked; ++i) {
        // Slot 1 is the bucket in hand; it is renewed before each click because milking uses up
        // the empty one.
        platform::set_slot(inv, "main", 1, "bucket:bucket_empty");
        click(cow);
        milk = count("wildkin:bucket_milk");
    }
    ASSERT_TRUE(creature(cow).milked);
    EXPECT_GE(milk, 1);
    platform::set_slot(inv, "main", 1, "bucket:bucket_empty");
    // Counted after the refill, so the click on the dry cow must leave both the empty buckets and
    // the milk unchanged.
    const int buckets = count("bucket:bucket_empty");
    click(cow);
    EXPECT_EQ(count("bucket:bucket_empty"), buckets);
    EXPECT_EQ(count("wildkin:bucket_milk"), milk);
    bool mooed = false;
    for (const auto& sound : t_.server().objects().player_by_name("ann")->view.sounds.entries())
        mooed = mooed || sound.name == "cow";
    EXPECT_TRUE(mooed);
}

TEST_F(Creatures, SmallCreaturesAndWildHorsesArePickedUpAndAFullHandDropsThem) {
    struct Case {
        const char* kind;
        const char* item;
    };
    // Rat and bee become items of their own name, while wild horses become an item with a
    // different one.
    for (const Case c : {Case{"wildkin:rat", "wildkin:rat"}, Case{"wildkin:bee", "wildkin:bee"},
                         Case{"wildkin:horse2", "wildkin:horsepegh1"}, Case{"wildkin:horse3", "wildkin:horsearah1"}}) {
        const ObjectHandle creature = spawn(c.kind);
        // Something is in the hand on purpose: picking up does not need an empty one.
        wield("default:torch");
        click(creature);
        EXPECT_FALSE(platform::entity_record(creature)) << c.kind;
        EXPECT_EQ(count(c.item), 1) << c.kind;
    }
    // With no room left in the main list, the horse's item has to land on the ground where the
    // horse stood.
    fill_main();
    const ObjectHandle horse = spawn("wildkin:horse", {2, 200.6, 2});
    click(horse);
    const auto lying = lying_near({2, 200.6, 2}, 1);
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0], platform::make_stack("wildkin:horseh1"));
}

TEST_F(Creatures, RatAndBeeItemsPlaceTheirCreatureAndTheHiveBringsOneBee) {
    const auto* rat = platform::lookup_item_def("wildkin:rat");
    // Uses the item directly with two rats in the stack: one becomes a creature and one comes
    // back.
    const auto left = rat->on_place(platform::make_stack("wildkin:rat 2"), ann,
                                    platform::PointedTarget::at_node({3, 200, 3}, {3, 201, 3}));
    EXPECT_EQ(left, platform::make_stack("wildkin:rat"));
    auto rats = [&] {
        int n = 0;
        for (auto o : t_.server().objects().all_entities())
            if (platform::entity_record(o)->name == "wildkin:rat") ++n;
        return n;
    };
    EXPECT_EQ(rats(), 1);
    // Without a pointed node there is nowhere to put the rat, so the stack is returned whole.
    EXPECT_EQ(rat->on_place(platform::make_stack("wildkin:rat"), ann, {}), platform::make_stack("wildkin:rat"));

    wield("wildkin:uley");
    ASSERT_TRUE(engine::actions::place(t_.server(), "ann", {-6, 200, -4}, {0, 1, 0}).ok);
    int bees = 0;
    // The small radius picks out the very cell the hive was placed in. Objects found there may
    // have no entity record, so that is tested before the name is read.
    for (auto o : platform::objects_in_radius({-6, 201, -4}, 0.1))
        if (platform::entity_record(o) && platform::entity_record(o)->name == "wildkin:bee") ++bees;
    EXPECT_EQ(bees, 1);

    platform::CraftQuery hive;
    hive.items = {platform::make_stack("wildkin:bee"), platform::make_stack("wildkin:bee"),
                  platform::make_stack("wildkin:bee")};
    EXPECT_EQ(platform::craft_result(hive).first.item, platform::make_stack("wildkin:uley"));
    // The same bee that crafts into a hive by threes cooks into another item when it is alone in a
    // cooking query.
    const auto cooked = platform::craft_result({"cooking", 1, {platform::make_stack("wildkin:bee")}});
    EXPECT_EQ(cooked.first.item, platform::make_stack("wildkin:med_cooked"));
    EXPECT_EQ(cooked.first.time, 5);
}

TEST_F(Creatures, PunchesHurtThroughArmourAndADeadSheepDropsMeat) {
    const ObjectHandle sheep = spawn("wildkin:sheep", {3, 200.6, 3});
    platform::ToolCaps caps;
    caps.damage_groups = {{"fleshy", 1}};
    platform::punch_object(sheep, ann, 1.0, caps);
    // Armour 200 means that twice the damage gets through: one point takes two, from 5 to 3. The
    // next punch of three points takes six and kills.
    EXPECT_EQ(platform::object_hp(sheep), 3);  // armour 200 doubles the point
    caps.damage_groups = {{"fleshy", 3}};
    platform::punch_object(sheep, ann, 1.0, caps);
    EXPECT_FALSE(platform::entity_record(sheep));
    int meat = 0;
    // The meat may lie in more than one stack, so the counts are added up.
    for (const auto& stack : lying_near({3, 201, 3}, 2))
        if (stack.name == "wildkin:meat_raw") meat += stack.count;
    EXPECT_GE(meat, 2);
    EXPECT_LE(meat, 3);
}

TEST_F(Creatures, GrazersFollowWheatAndWolvesBite) {
    const ObjectHandle sheep = spawn("wildkin:sheep", {-2, 200.6, -6});
    wield("farming:wheat");
    run(1.1);
    // Ann stands at the same z as the sheep, four nodes toward lower x, so following her means a
    // negative x speed. The height is left out of the walking speed of 1.
    const platform::Vector v = platform::object_velocity(sheep);
    EXPECT_LT(v.x, 0);  // toward ann at x -6
    EXPECT_NEAR(std::hypot(v.x, v.z), 1, 1e-9);

    // One node from ann, close enough to bite within the next two seconds.
    const ObjectHandle wolf = spawn("wildkin:wolf", {-5, 200.6, -6});
    (void)wolf;
    run(2.1);
    EXPECT_LT(platform::object_hp(ann), 20);
}

TEST_F(Creatures, FieldsAndLookSurviveStorage) {
    const ObjectHandle sheep = spawn("wildkin:sheep", {3, 200.6, 3});
    creature(sheep).tamed = true;
    const std::string text =
        platform::lookup_entity_type("wildkin:sheep")->get_saved_text(*platform::entity_record(sheep));
    // A second sheep receives the saved text of the first, so its tamed flag can have come from
    // nowhere but that text.
    const ObjectHandle again = platform::spawn_entity({4, 200.6, 4}, "wildkin:sheep");
    platform::lookup_entity_type("wildkin:sheep")->on_activate(*platform::entity_record(again), text, 10);
    EXPECT_TRUE(creature(again).tamed);
}

class LoggedWildkin : public WildkinFixture {
protected:
    // The log entry is looked for with this setting switched on while the module loads.
    LoggedWildkin() : WildkinFixture({{"log_mods", "yes"}}) {}
};

TEST_F(LoggedWildkin, LoadingIsLogged) { EXPECT_TRUE(t_.server().log().contains("action", "wildkin loaded")); }

}  // namespace

namespace {

// A kind of its own with a spawn chance of one in four, on a grass field at noon.
std::vector<platform::Position> spawned_critters() {
    // Returns positions instead of handles, because the server and its objects end with this
    // function.
    auto modules = wildkin_test::wildkin_modules();
    // Added at the end of the list so that it loads after the wildkin module, whose register
    // functions it calls.
    modules.push_back({"critters", {}, [] {
                           mods::CreatureDef def;
                           def.textures = {"t.png"};
                           mods::wildkin().creature_register("t:critter", def);
                           // The 4 is the one-in-four chance, the following 2 the crowd limit and
                           // 31000 the greatest height.
                           mods::wildkin().creature_spawn_register("t:critter", {"default:dirt_with_grass"}, 20, 0, 4,
                                                                   2, 31000);
                       }});
    // The fixed seed makes the random draws the same in each call, on which the comparison of two
    // runs depends.
    frostvale_test::TestServer t(modules, frostvale_test::fresh_world_dir(), {{"fixed_map_seed", "3"}});
    t.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
    for (int x = -8; x <= 7; ++x)
        for (int z = -8; z <= 7; ++z) platform::write_node({double(x), 200, double(z)}, {"default:dirt_with_grass"});
    EXPECT_TRUE(engine::actions::join(t.server(), "ann").ok);
    platform::write_node({0, 213, 0}, {"default:stone"});  // a perch out of the critters' way
    // Ann stands on top of the perch, more than 13 nodes above the field, so her presence does not
    // stop the spawning.
    EXPECT_TRUE(engine::actions::move_to(t.server(), "ann", {0, 213.5, 0}).ok);
    platform::set_time_of_day(0.5);
    // 310 steps of a tenth make 31 seconds of world time.
    for (int i = 0; i < 310; ++i) t.server().step(0.1);
    std::vector<platform::Position> found;
    for (auto o : t.server().objects().all_entities()) {
        const platform::Position at = platform::node_position_of(platform::object_position(o));
        // The field spans -8 to 7, so the limits leave a small margin at its edges; critters that
        // wandered farther off or fell are not counted.
        const bool on_field = at.y >= 200 && at.y <= 202 && std::abs(at.x) <= 9 && std::abs(at.z) <= 9;
        if (platform::entity_record(o)->name == "t:critter" && on_field) found.push_back(at);
    }
    return found;
}

TEST(CreatureSpawning, ASeededWorldSpawnsTheSameCreaturesWithinTheCrowdLimit) {
    const auto first = spawned_critters();
    // About 64 of the field's 256 spots win the one-in-four draw, but a spot with two critters
    // within the crowd radius takes none, so only a few stand on the field.
    EXPECT_GE(first.size(), 1u);
    EXPECT_LE(first.size(), 8u);
    for (const auto& a : first) {
        int near = 0;
        // The critter itself is counted too, at distance 0, so a total of 2 allows one neighbour
        // within three nodes.
        for (const auto& b : first) near += platform::pos_distance(a, b) <= 3;
        EXPECT_LE(near, 2);
    }
    // Compares the lists position by position, so both the places and the order of the objects
    // must repeat.
    EXPECT_EQ(spawned_critters(), first);
}

}  // namespace
