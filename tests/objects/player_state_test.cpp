/*
 * Players are changed here by two routes, direct writes to the record that objects() owns and
 * calls into the platform functions that take a handle, and the tests check that both routes see
 * the same state. Clamping, death and the wield rules are driven through the platform setters and
 * then read back from the record. A player starts offline and must be set online before the
 * platform functions answer for it, so most tests begin with online_player.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/look.hpp"
#include "platform/inventory.hpp"
#include "tests/objects/objects_fixture.hpp"

namespace objects_test {
namespace {

using PlayerState = ObjectsFixture;

TEST_F(PlayerState, NewPlayerHasFullHealthBreathAndStandardLists) {
    auto& anna = objects().create_player("anna");
    EXPECT_FALSE(anna.online);
    // Creating a name that already exists hands back the same record, so the reference taken above
    // stays the one under test.
    EXPECT_EQ(&objects().create_player("anna"), &anna);
    EXPECT_EQ(objects().player_by_name("anna"), &anna);
    EXPECT_EQ(anna.hp, 20);
    EXPECT_EQ(anna.breath, 11);
    EXPECT_EQ(anna.inventory.at("main").size(), 32u);
    EXPECT_EQ(anna.inventory.at("craft").size(), 9u);
    EXPECT_EQ(anna.inventory.at("craftpreview").size(), 1u);

    // Offline players answer nothing through the platform.
    EXPECT_FALSE(platform::find_player("anna"));
    EXPECT_FALSE(platform::object_is_player(anna.handle));
    EXPECT_TRUE(platform::connected_players().empty());

    objects().set_online(anna, true);
    EXPECT_EQ(platform::find_player("anna"), anna.handle);
    EXPECT_EQ(platform::object_player_name(anna.handle), "anna");
    EXPECT_EQ(platform::connected_players(), std::vector<platform::ObjectHandle>{anna.handle});
}

TEST_F(PlayerState, HealthAndBreathStayInRange) {
    struct Case {
        int set;
        int hp;
        int breath;
    };
    // Health is held to 0..20 and breath to 0..11: 25 becomes 20 and 11, 7 passes unchanged, and
    // -3 becomes 0 for both and marks the player dead.
    const Case cases[] = {{25, 20, 11}, {7, 7, 7}, {-3, 0, 0}};
    for (const auto& c : cases) {
        // Each row gets its own player (p25, p7, p-3), because a dead player ignores later health
        // changes and would spoil any row after it.
        auto& player = online_player("p" + std::to_string(c.set));
        platform::set_object_hp(player.handle, c.set);
        platform::set_player_breath(player.handle, c.set);
        EXPECT_EQ(platform::object_hp(player.handle), c.hp) << c.set;
        EXPECT_EQ(platform::player_breath(player.handle), c.breath) << c.set;
        EXPECT_EQ(player.dead, c.hp == 0) << c.set;
    }
}

TEST_F(PlayerState, DeadPlayerStaysAtZeroUntilRevived) {
    auto& player = online_player("ghost");
    platform::set_object_hp(player.handle, 0);
    // Setting health is not a way back to life: the 15 is dropped while dead is set, and only
    // revive restores 20 and clears the flag.
    platform::set_object_hp(player.handle, 15);
    EXPECT_EQ(player.hp, 0);
    EXPECT_TRUE(player.dead);
    objects().revive(player);
    EXPECT_EQ(player.hp, 20);
    EXPECT_FALSE(player.dead);
}

TEST_F(PlayerState, WieldedStackFollowsWieldIndex) {
    auto& player = online_player("smith");
    auto& main = player.inventory.at("main");
    // The wield index counts from 1 while the list counts from 0, so index 1 reads main[0] and
    // index 3 reads main[2].
    main[0] = {"test:pick", 1, 300, ""};
    main[2] = {"test:torch", 12, 0, ""};

    EXPECT_EQ(platform::wield_index(player.handle), 1);
    EXPECT_EQ(platform::wielded_stack(player.handle).name, "test:pick");
    player.wield_index = 3;
    EXPECT_EQ(platform::wielded_stack(player.handle), (platform::StackValue{"test:torch", 12, 0, ""}));

    platform::set_wielded_stack(player.handle, {"test:torch", 11, 0, ""});
    EXPECT_EQ(main[2].count, 11);
    EXPECT_EQ(main[0].name, "test:pick");
    // Writing a count of 0 must leave a slot that reports empty, not a named stack with nothing in
    // it.
    platform::set_wielded_stack(player.handle, {"test:torch", 0, 0, ""});
    EXPECT_TRUE(main[2].empty());

    main.resize(2);  // the held slot no longer exists
    EXPECT_TRUE(platform::wielded_stack(player.handle).empty());
    // With two slots left and index 3 held, the write has to be dropped; growing the list to make
    // room would fail the size check below.
    platform::set_wielded_stack(player.handle, {"test:torch", 1, 0, ""});
    EXPECT_EQ(main.size(), 2u);
}

TEST_F(PlayerState, LookDirectionIsTheUnitVectorOfTheLookAngles) {
    // None of these needs unit length: {-3, 4, 0} has length 5 and must come back as (-0.6, 0.8,
    // 0). {0, 2, 0} looks straight up, where the horizontal part is zero.
    const platform::Vector directions[] = {{1, 0, 0}, {0, 0, 1}, {-3, 4, 0}, {1, -1, -1}, {0, 2, 0}};
    for (const auto& d : directions) {
        auto& player = online_player("looker");
        player.look = engine::look_angles_along(d);
        const auto v = platform::look_direction(player.handle);
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR(v.x, d.x / length, 1e-12);
        EXPECT_NEAR(v.y, d.y / length, 1e-12);
        EXPECT_NEAR(v.z, d.z / length, 1e-12);
        EXPECT_DOUBLE_EQ(platform::look_yaw(player.handle), player.look.yaw);
    }
    // A horse that takes the rider's yaw travels along (cos yaw, 0, sin yaw): where the rider looks.
    auto& rider = online_player("rider");
    rider.look = engine::look_angles_along({0, 0, -2});
    // Sine and cosine are compared instead of the yaw itself, so an angle that differs by a full
    // turn still passes.
    EXPECT_NEAR(std::cos(platform::look_yaw(rider.handle)), 0, 1e-12);
    EXPECT_NEAR(std::sin(platform::look_yaw(rider.handle)), -1, 1e-12);
}

TEST_F(PlayerState, LeavingDetachesThePlayerAndItsRiders) {
    auto& carrier = online_player("carrier");
    auto& rider = online_player("rider");
    const auto gauge = platform::spawn_entity({0, 0, 0}, probe_name);
    platform::attach_object(gauge, carrier.handle, "", {0, 2, 0}, {});
    // The first argument hangs from the second, so the chain is gauge on carrier on rider. The
    // carrier sits in the middle, and its leaving must cut the link below it as well as its own
    // link upwards.
    platform::attach_object(carrier.handle, rider.handle, "", {}, {});
    objects().set_online(carrier, false);
    EXPECT_FALSE(objects().entity(gauge)->attachment.attached());
    EXPECT_FALSE(carrier.attachment.attached());
}

}  // namespace
}  // namespace objects_test
