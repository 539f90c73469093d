/*
 * Checks who may change nodes on a team's land and how turrets choose sides and targets. The land
 * tests ask the protection test directly and through dig actions; the turret tests set up nodes
 * and players, advance the server's time, and read node metadata, arrow entities and hit points.
 * Every test starts with red's flag at the origin, and positions are chosen by their distance from
 * it: up to 25 nodes away along x or z is red's land, 30 is outside it.
 */
#include <gtest/gtest.h>

#include "platform/protection.hpp"
#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using platform::ObjectHandle;
using platform::Position;
using zov_test::ZovFixture;
namespace actions = engine::actions;

// Ann belongs to the team that owns the land, bob to another team and cid to none, which gives one
// player for each kind of answer.
class ZovLand : public ZovFixture {
protected:
    ZovLand() {
        make_team("red");
        make_team("blue");
        member("ann", "red");
        member("bob", "blue");
        join("cid");  // no team
        plant("ann", 0, 0);
    }
};

TEST_F(ZovLand, OnlyTheOwnTeamChangesNodesOnItsLand) {
    z().diplo.set("red", "blue", "alliance");  // no exception for allies
    const struct {
        Position pos;
        const char* player;
        bool refused;
    } cases[] = {
        {{3, 0, 3}, "ann", false},  {{3, 0, 3}, "bob", true},   {{3, 0, 3}, "cid", true},
        {{25, 0, 0}, "bob", true},  {{26, 0, 0}, "bob", false},  // the edge of the cube, just outside
        {{0, 26, 0}, "bob", true},                               // above: nearer to the top
        {{0, 27, 0}, "bob", false}, {{0, -25, 0}, "bob", true}, {{0, -26, 0}, "bob", false},
    };
    // Height is measured from the nearer of the flag's two nodes, at y 0 and y 1. Upwards 26 - 1 =
    // 25 is refused and 27 - 1 = 26 is free; downwards -25 is refused and -26 is free. The chat is
    // emptied for each case so that an earlier refusal cannot count for a later one.
    for (const auto& c : cases) {
        clear_chat(c.player);
        EXPECT_EQ(platform::is_protected_for(c.pos, c.player), c.refused)
            << c.player << " " << c.pos.x << "," << c.pos.y;
        // Asking is enough to send the message, and a permitted player must not get it.
        EXPECT_EQ(heard(c.player, "You cannot dig on team red's land"), c.refused);
    }
}

TEST_F(ZovLand, DigsAndPlacementsAskTheTestAndTheTestItReplaced) {
    platform::write_node({3, 0, 3}, {"default:dirt"});
    EXPECT_TRUE(actions::dig(server(), "bob", {3, 0, 3}).ok);  // the action is answered, the node stays
    EXPECT_EQ(node({3, 0, 3}), "default:dirt");
    EXPECT_TRUE(actions::dig(server(), "ann", {3, 0, 3}).ok);
    EXPECT_EQ(node({3, 0, 3}), "air");

    // A test installed later asks this one for what it does not decide; this one asks the
    // engine's, which refuses nothing.
    const platform::ProtectionTest previous = platform::protection_test();
    platform::set_protection_test([previous](const Position& p, std::string_view name) {
        // Closes the column x = 3, z = 4 to everyone, ann included, and passes on the rest. That
        // bob is still refused at (3,0,5) shows that the land rule goes on working behind it.
        return p.x == 3 && p.z == 4 ? true : previous(p, name);
    });
    EXPECT_TRUE(platform::is_protected_for({3, 0, 4}, "ann"));
    EXPECT_FALSE(platform::is_protected_for({3, 0, 5}, "ann"));
    EXPECT_TRUE(platform::is_protected_for({3, 0, 5}, "bob"));
}

class ZovTurrets : public ZovLand {
protected:
    void place_turret(const std::string& player, double x, double z) { plant(player, x, z, "zov_turret:turret"); }
    std::string team_meta(const Position& p) { return platform::get_text(platform::node_meta(p), "team"); }
    // Counts the arrows in flight within 60 nodes of the origin. A turret at (-30,0,-30) is about
    // 42 away, so its arrows are included. Objects without an entity record are passed over.
    int shots() {
        int n = 0;
        for (ObjectHandle o : platform::objects_in_radius({0, 0, 0}, 60))
            if (const auto* e = platform::entity_record(o); e && e->name == "zov_turret:arrow_entity") ++n;
        return n;
    }
};

TEST_F(ZovTurrets, PlacingGivesTheTurretThePlacersTeam) {
    place_turret("ann", 4, 4);
    EXPECT_EQ(team_meta({4, 0, 4}), "red");
    EXPECT_EQ(info({4, 0, 4}), "Owned by red");
    place_turret("cid", 30, 30);  // nobody's land, but no team: gone with the item
    EXPECT_EQ(node({30, 0, 30}), "air");
    EXPECT_TRUE(platform::get_slot(*platform::player_inventory(handle("cid")), "main", 1).empty());
}

TEST_F(ZovTurrets, ATurretOnAnotherTeamsLandChangesSidesAndShootsOthers) {
    // Placed where blue may build, then the land becomes red's.
    platform::write_node({30, 0, 0}, {"zov_turret:turret"});
    // No player places this turret, so its team is written by hand. It stands 30 nodes from the
    // first flag, outside that land, but only 2 from the flag added next.
    platform::set_text(platform::node_meta({30, 0, 0}), "team", "blue");
    platform::write_node({28, 0, 0}, {"zov:flag"});
    z().area.add_flag("red", {28, 0, 0});

    // Standing on the floor (feet at -0.5) right beside the turret, where its shots reach.
    actions::move_to(server(), "ann", {32, -0.5, -8});
    actions::move_to(server(), "bob", {31.5, -0.5, 0});
    actions::move_to(server(), "cid", {30, -0.5, 8});  // no record: never shot
    // Within these 3 seconds the turret has to go over to red and also fire. Had it stayed blue,
    // bob would be on its own side and ann the one to shoot at.
    run(3);
    EXPECT_EQ(team_meta({30, 0, 0}), "red");
    EXPECT_EQ(info({30, 0, 0}), "Owned by red");
    EXPECT_LT(record("bob").hp, 20);
    EXPECT_EQ(record("ann").hp, 20);
    EXPECT_EQ(record("cid").hp, 20);
    EXPECT_FALSE(record("bob").view.sounds.empty());
}

TEST_F(ZovTurrets, ATurretServingNobodyAimsAtEveryPlayerWithARecord) {
    platform::write_node({-30, 0, -30}, {"zov_turret:turret"});
    // The three stand 10 nodes from the turret in different directions, so an arrow's velocity
    // tells its target: +x is ann, +z is bob, -x would be cid.
    actions::move_to(server(), "ann", {-20, -0.5, -30});
    actions::move_to(server(), "bob", {-30, -0.5, -20});
    actions::move_to(server(), "cid", {-40, -0.5, -30});  // no record
    bool at_ann = false, at_bob = false, at_cid = false;
    for (int step = 0; step < 20; ++step) {
        server().step(0.1);
        // The small radius catches arrows soon after they are fired. The results add up over 2
        // seconds, as the turret need not aim at everybody in the same step.
        for (ObjectHandle o : platform::objects_in_radius({-30, 0, -30}, 3)) {
            const auto* e = platform::entity_record(o);
            if (!e || e->name != "zov_turret:arrow_entity") continue;
            const auto v = platform::object_velocity(o);
            at_ann = at_ann || v.x > 0;
            at_bob = at_bob || v.z > 0;
            at_cid = at_cid || v.x < 0;
        }
    }
    EXPECT_TRUE(at_ann);
    EXPECT_TRUE(at_bob);
    EXPECT_FALSE(at_cid);
}

TEST_F(ZovTurrets, APlayerWhoseRecordHasNoTeamIsShotByEveryTurret) {
    member("dee", "blue");
    z().player("dee")->team = "";                                // left the team, keeps the record
    platform::write_node({-30, 0, -30}, {"zov_turret:turret"});  // serving nobody
    actions::move_to(server(), "dee", {-20, -0.5, -30});
    // Ann and bob go more than 90 nodes away from the turret, so a shot can only be meant for dee.
    actions::move_to(server(), "ann", {60, -0.5, 60});
    actions::move_to(server(), "bob", {60, -0.5, -60});
    // Stops at the first arrow, or after 100 steps, which is 10 seconds.
    for (int step = 0; step < 100 && shots() == 0; ++step) server().step(0.1);
    EXPECT_GT(shots(), 0);
}

TEST_F(ZovTurrets, AShotHurtsEveryPlayerNearItAndStopsAtNodes) {
    actions::move_to(server(), "bob", {-28.5, -0.5, -30});
    actions::move_to(server(), "ann", {-28.5, -0.5, -30.3});
    actions::move_to(server(), "cid", {-40, -0.5, -40});
    const platform::ObjectHandle shot = platform::spawn_entity({-30, 0.5, -30}, "zov_turret:arrow_entity");
    platform::set_object_velocity(shot, {3, 1, 0});  // aimed at bob: it hurts once, after 0.2 s
    run(0.6);
    // One hit costs 2 of the 20 points and reaches ann too, who stands 0.3 beside bob. The shot is
    // gone after it, so the rest of the 0.6 seconds adds no second hit.
    EXPECT_EQ(record("bob").hp, 18);
    EXPECT_EQ(record("ann").hp, 18);  // whoever stands near it
    EXPECT_EQ(record("cid").hp, 20);
    EXPECT_EQ(platform::entity_record(shot), nullptr);

    platform::write_node({-20, 1, -20}, {"default:stone"});
    // At speed 4 the shot moves 0.4 per step: from -21.2 to -20.8, still in front of the stone,
    // whose near side is at -20.5, then to -20.4, inside it, where it has to vanish.
    const platform::ObjectHandle blocked = platform::spawn_entity({-21.2, 1, -20}, "zov_turret:arrow_entity");
    platform::set_object_velocity(blocked, {4, 0, 0});
    server().step(0.1);
    EXPECT_NE(platform::entity_record(blocked), nullptr);
    server().step(0.1);
    EXPECT_EQ(platform::entity_record(blocked), nullptr);
}

}  // namespace
