/*
 * Steps the server and checks what happens to a player's body: falling, walking, jumping, burning,
 * drowning and dying, and where a spawn point is chosen. The fixture's floor is stone centred at y
 * 0, so its top, and the height of resting feet, is 0.5. The motion and harm tests write nodes,
 * join a player, set its fields directly, then run simulated time in 0.1 s steps and read the same
 * record back. The SpawnPoint tests only change nodes or settings and ask for a position, with no
 * steps in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/settings.hpp"
#include "engine/world/spawn.hpp"
#include "tests/world/physics_fixture.hpp"

namespace physics_test {
namespace {

using platform::ControlState;
using platform::Vector;

using PlayerMotion = PhysicsFixture;

TEST_F(PlayerMotion, FallsToTheGroundAndStaysThere) {
    auto& player = join("anna", {2.5, 6, -3.25});
    run(2);
    EXPECT_NEAR(player.position.y, 0.5, 1e-9);
    EXPECT_EQ(player.velocity, (Vector{0, 0, 0}));
    // Compared exactly, unlike the height: with no key held, falling and landing must not shift
    // the player sideways even by rounding.
    EXPECT_EQ(player.position.x, 2.5);
    EXPECT_EQ(player.position.z, -3.25);
}

TEST_F(PlayerMotion, WalksByTheHeldKeysRelativeToTheLookYaw) {
    constexpr double quarter = std::numbers::pi / 2;
    struct Case {
        const char* what;
        double yaw;
        ControlState keys;
        // Expected displacement after one second from x 0, z 0. Moving diagonally splits the speed
        // of 4 into about 2.83 on each axis, so the total stays 4.
        Vector per_second;
    };
    const Case cases[] = {
        {"ahead at yaw 0", 0, {.up = true}, {4, 0, 0}},
        {"back", 0, {.down = true}, {-4, 0, 0}},
        {"right of +x is -z", 0, {.right = true}, {0, 0, -4}},
        {"left", 0, {.left = true}, {0, 0, 4}},
        {"ahead at a quarter turn", quarter, {.up = true}, {0, 0, 4}},
        {"ahead and right: no faster", 0, {.up = true, .right = true}, {4 / std::sqrt(2), 0, -4 / std::sqrt(2)}},
        {"ahead and back cancel", 0, {.up = true, .down = true}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& player = join("walker", {0, 0.5, 0});
        // Each case reuses one player name, so position, velocity, yaw and keys are all set again
        // to keep the previous case's motion out of this one.
        player.position = {0, 0.5, 0};
        player.velocity = {};
        player.look.yaw = c.yaw;
        player.controls = c.keys;
        run(1);
        EXPECT_NEAR(player.position.x, c.per_second.x, 1e-9);
        EXPECT_NEAR(player.position.y, 0.5, 1e-9);
        EXPECT_NEAR(player.position.z, c.per_second.z, 1e-9);
    }
}

TEST_F(PlayerMotion, ALiquidSlowsWalkingByItsViscosity) {
    struct Case {
        int viscosity;
        double per_second;
    };
    // The expected speeds fit 8 / (viscosity + 1), capped at the dry speed of 4: viscosity 3 gives
    // 2 and 7 gives 1, while 0 would give 8 and is held to 4.
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 2}, Case{7, 1}}) {
        SCOPED_TRACE(c.viscosity);
        platform::NodeDef liquid;
        liquid.walkable = false;
        liquid.liquid_kind = "source";
        liquid.liquid_viscosity = c.viscosity;
        const std::string name = "t:liquid_" + std::to_string(c.viscosity);
        platform::define_node(name, liquid);
        // The row reaches past the farthest expected x of 4, so the body is in liquid for the
        // whole walk. Writing it again replaces the previous case's liquid.
        for (int x = -1; x <= 6; ++x) platform::write_node({double(x), 1, 0}, {name});
        auto& player = join("swimmer", {0, 0.5, 0});
        player.position = {0, 0.5, 0};
        player.velocity = {};
        player.look.yaw = 0;
        player.controls = {.up = true};
        run(1);
        EXPECT_NEAR(player.position.x, c.per_second, 1e-9);
    }
}

TEST_F(PlayerMotion, WallsStopWalkingAndJumpsLiftOffTheGround) {
    platform::write_node({3, 1, 0}, {"t:stone"});
    platform::write_node({3, 2, 0}, {"t:stone"});
    auto& player = join("anna", {0, 0.5, 0});
    player.controls.up = true;
    player.physics.speed = 2;
    run(1);
    // The wall's near face is at x 2.5, and 2.5 - 0.3 = 2.2. At double speed one second would
    // carry the player far past it without the wall.
    EXPECT_NEAR(player.position.x, 2.2, 1e-9);  // the body reaches 0.3 beyond the feet

    player.controls = {.jump = true};
    double highest = player.position.y;
    // Height is sampled after every step because the peak falls somewhere inside the second; a
    // single reading at the end could miss it.
    for (int i = 0; i < 10; ++i) {
        run(0.1);
        highest = std::max(highest, player.position.y);
    }
    EXPECT_GT(highest, 2.0);
    player.controls = {};
    run(2);
    EXPECT_NEAR(player.position.y, 0.5, 1e-9);

    player.physics.jump = 0;  // cannot jump
    player.controls = {.jump = true};
    run(0.5);
    EXPECT_NEAR(player.position.y, 0.5, 1e-9);
}

// Death hooks counted per player name.
struct Deaths {
    // One total for all players; only the name of the latest to die is kept.
    int count = 0;
    std::string last;
};

void count_deaths(engine::Server& server, Deaths& deaths) {
    // The hook holds a reference to deaths, so that object must outlive every step that can report
    // a death.
    server.hooks().player_death.add([&deaths](platform::ObjectHandle player) {
        ++deaths.count;
        deaths.last = platform::object_player_name(player);
    });
}

using PlayerHarm = PhysicsFixture;

TEST_F(PlayerHarm, LavaDamagesEverySecondAndTheDeathHooksRunOncePerDeath) {
    Deaths deaths;
    count_deaths(server(), deaths);
    platform::write_node({0, 1, 0}, {"t:lava"});
    auto& player = join("anna", {0, 0.5, 0});

    run(2.5);
    // Two hits of 8 have landed by 2.5 s: 20 - 16 = 4. The third, at 3 s, exceeds what is left,
    // and health must stop at 0 rather than go to -4.
    EXPECT_EQ(player.hp, 4);
    EXPECT_EQ(deaths.count, 0);
    run(1);
    EXPECT_EQ(player.hp, 0);
    EXPECT_TRUE(player.dead);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(deaths.last, "anna");
    run(3);
    EXPECT_EQ(deaths.count, 1);

    objects().revive(player);  // brought back where it died: it dies again, and is told again
    run(3);
    EXPECT_EQ(deaths.count, 2);
}

TEST_F(PlayerHarm, ADeathRightAfterARespawnIsReportedOnTheNextStep) {
    Deaths deaths;
    count_deaths(server(), deaths);
    auto& player = join("anna", {0, 0.5, 0});
    objects().set_player_hp(player, 0);
    run(0.1);
    ASSERT_EQ(deaths.count, 1);

    objects().revive(player);  // and killed again before any step finds it alive
    // No step runs between the revival and this second death, so comparing health from one step to
    // the next would show no change. The death must still be reported.
    objects().set_player_hp(player, 0);
    run(0.1);
    EXPECT_EQ(deaths.count, 2);
}

TEST_F(PlayerHarm, BreathRunsOutUnderWaterThenHealthAndComesBackInAir) {
    for (int y = 1; y <= 3; ++y) platform::write_node({0, double(y), 0}, {"t:water"});
    auto& player = join("diver", {0, 0.5, 0});
    run(5);
    EXPECT_EQ(player.breath, 6);
    // Six more seconds use up the remaining 6 breath, one a second. Reaching 0 costs no health
    // yet; the next four seconds take 2.
    run(6);
    EXPECT_EQ(player.breath, 0);
    EXPECT_EQ(player.hp, 20);
    run(4);
    EXPECT_EQ(player.hp, 18);

    player.position = {6, 0.5, 6};
    run(1);
    // Air gives back one breath each half second, so two after one second, and lost health does
    // not return with it.
    EXPECT_EQ(player.breath, 2);
    EXPECT_EQ(player.hp, 18);
}

TEST_F(PlayerHarm, RespawnedPlayerKeepsItsEmptyLungs) {
    Deaths deaths;
    count_deaths(server(), deaths);
    for (int y = 1; y <= 3; ++y) platform::write_node({0, double(y), 0}, {"t:water"});
    auto& player = join("diver", {0, 0.5, 0});
    // With 1 health, the first loss from drowning kills, well within the 14 s run.
    player.hp = 1;
    run(14);
    ASSERT_TRUE(player.dead);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(player.breath, 0);

    // What a respawn does to the body: health back, placed at the spawn point.
    objects().revive(player);
    player.position = engine::spawn_point(server());
    EXPECT_EQ(player.breath, 0);
    run(0.3);
    // Refilling starts from zero after the respawn: 0.3 s is short of the half second a point
    // takes, and 0.6 s is past it.
    EXPECT_EQ(player.breath, 0);
    run(0.3);
    EXPECT_EQ(player.breath, 1);
    EXPECT_EQ(deaths.count, 1);
}

class HarmlessWorld : public PhysicsFixture {
protected:
    // The setting is handed to the server's constructor, so it is in place before any player
    // joins.
    HarmlessWorld() : PhysicsFixture({{"enable_damage", "false"}}) {}
};

TEST_F(HarmlessWorld, NodesAndWaterTakeNoHealth) {
    platform::write_node({0, 1, 0}, {"t:lava"});
    for (int y = 1; y <= 3; ++y) platform::write_node({4, double(y), 0}, {"t:water"});
    auto& burnt = join("burnt", {0, 0.5, 0});
    auto& diver = join("diver", {4, 0.5, 0});
    // Long enough to kill with damage on: the lava would need 3 s, and the diver's breath is gone
    // after about 11 s. Breath still drains here; only the harm is switched off.
    run(20);
    EXPECT_EQ(burnt.hp, 20);
    EXPECT_EQ(diver.hp, 20);
    EXPECT_EQ(diver.breath, 0);
}

using SpawnPoint = PhysicsFixture;

TEST_F(SpawnPoint, StaticSettingOrADrySurfaceNearTheOrigin) {
    platform::write_node({0, 1, 0}, {"t:water"});  // the origin itself is wet
    struct Case {
        const char* setting;
        bool fixed;
        // Read only when fixed is true; the other cases must fall back to a surface beside the wet
        // origin.
        Position expected;
    };
    const Case cases[] = {
        {"(1, 2.5, -3)", true, {1, 2.5, -3}},
        {" 4,5,6 ", true, {4, 5, 6}},
        {"", false, {}},
        {"nowhere", false, {}},
        {"1,2", false, {}},
        {"1,2,inf", false, {}},
        {"1e308,0,0", false, {}},
        {"0,-31001,0", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Cleared for each case so that an error logged by an earlier one cannot satisfy the check
        // below.
        server().log().clear();
        server().settings().set("static_spawnpoint", c.setting);
        const Position at = engine::spawn_point(server());
        if (c.fixed) {
            EXPECT_EQ(at, c.expected);
            continue;
        }
        EXPECT_EQ(at.y, 0.5);
        EXPECT_LE(std::max(std::abs(at.x), std::abs(at.z)), 1);
        EXPECT_NE(at, (Position{0, 0.5, 0}));
        EXPECT_EQ(server().log().contains("error", "static_spawnpoint"), std::string(c.setting) != "");
    }
}

TEST_F(SpawnPoint, SkipsLiquidAndHarmfulSurfaces) {
    platform::write_node({0, 1, 0}, {"t:lava"});
    // Lava at the origin and water on the eight columns around it rule out everything within
    // distance 1, so the nearest usable surface is at distance 2, counted as the larger of x and
    // z.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            if (x != 0 || z != 0) platform::write_node({double(x), 1, double(z)}, {"t:water"});
    const Position at = engine::spawn_point(server());
    EXPECT_EQ(at.y, 0.5);
    EXPECT_EQ(std::max(std::abs(at.x), std::abs(at.z)), 2);

    // A roof makes the top of the column the surface.
    platform::write_node(at + Position{0, 1.5, 0}, {"t:stone"});
    // The roof node is centred at 0.5 + 1.5 = 2, so its top is at 2.5, which is 2 above the
    // earlier point. The same column is still chosen, but the player is placed on the roof, not
    // under it.
    const Position roofed = engine::spawn_point(server());
    EXPECT_EQ(roofed, (at + Position{0, 2, 0}));
}

}  // namespace
}  // namespace physics_test
