/*
 * Damage is checked first as a pure calculation over tool, armour and elapsed time, then through
 * platform::punch_object on live objects. Players take the calculated damage off their health,
 * while an entity receives the punch through its callback and keeps its health. The probe entity
 * records what that callback was given, so its fields are read after each punch.
 */
#include <gtest/gtest.h>

#include "engine/objects/punch_damage.hpp"
#include "tests/objects/objects_fixture.hpp"

namespace objects_test {
namespace {

// With the default interval of 1.0, the elapsed time passed to a punch is also the fraction of
// full damage it deals.
platform::ToolCaps caps_with(std::map<std::string, int> damage, double interval = 1.0) {
    platform::ToolCaps caps;
    caps.punch_interval = interval;
    caps.damage_groups = std::move(damage);
    return caps;
}

TEST(PunchDamage, GroupsTimesArmourScaledByInterval) {
    struct Case {
        const char* what;
        platform::ToolCaps caps;
        platform::GroupRatings armour;
        double since;
        int damage;
    };
    // Each damage group is multiplied by armour/100, the products are summed, and the sum is
    // scaled by since/interval held to 0..1. "groups add up" is 4 * 1.0 + 2 * 1.5 = 7, and
    // "rounded" is 3 * 0.5 = 1.5, giving 2. An immortal rating cancels everything, a zero interval
    // counts as fully recovered, and a negative result becomes 0.
    const Case cases[] = {
        {"flesh by default", caps_with({{"fleshy", 4}}), engine::default_armour(), 1.0, 4},
        {"half armour", caps_with({{"fleshy", 4}}), {{"fleshy", 50}}, 1.0, 2},
        {"immortal", caps_with({{"fleshy", 4}}), {{"immortal", 1}, {"fleshy", 100}}, 1.0, 0},
        {"no matching group", caps_with({{"fleshy", 4}}), {{"cracky", 100}}, 1.0, 0},
        {"groups add up", caps_with({{"fleshy", 4}, {"cracky", 2}}), {{"fleshy", 100}, {"cracky", 150}}, 1.0, 7},
        {"half the interval", caps_with({{"fleshy", 4}}, 2.0), engine::default_armour(), 1.0, 2},
        {"long after the interval", caps_with({{"fleshy", 4}}), engine::default_armour(), 30.0, 4},
        {"at once", caps_with({{"fleshy", 4}}), engine::default_armour(), 0.0, 0},
        {"negative time", caps_with({{"fleshy", 4}}), engine::default_armour(), -1.0, 0},
        {"no interval", caps_with({{"fleshy", 4}}, 0.0), engine::default_armour(), 0.0, 4},
        {"rounded", caps_with({{"fleshy", 3}}), {{"fleshy", 50}}, 1.0, 2},
        {"no heal", caps_with({{"fleshy", -5}}), engine::default_armour(), 1.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::punch_damage(c.caps, c.armour, c.since), c.damage) << c.what;
}

using Punch = ObjectsFixture;

TEST_F(Punch, PlayersLoseHealthByTheirArmour) {
    auto& target = online_player("target");
    auto& archer = online_player("archer");
    const auto arrow = caps_with({{"fleshy", 3}});

    platform::punch_object(target.handle, archer.handle, 1.0, arrow);
    EXPECT_EQ(target.hp, 17);
    // Armour above 100 makes the target more vulnerable: 3 * 200/100 = 6, which takes health from
    // 17 to 11.
    platform::set_object_armor(target.handle, {{"fleshy", 200}});
    platform::punch_object(target.handle, archer.handle, 1.0, arrow);
    EXPECT_EQ(target.hp, 11);
    platform::set_object_armor(target.handle, {{"immortal", 1}});
    platform::punch_object(target.handle, archer.handle, 1.0, arrow);
    EXPECT_EQ(target.hp, 11);

    platform::set_object_armor(target.handle, engine::default_armour());
    // 50 damage against 11 health stops at 0 and marks the player dead.
    platform::punch_object(target.handle, archer.handle, 1.0, caps_with({{"fleshy", 50}}));
    EXPECT_EQ(target.hp, 0);
    EXPECT_TRUE(target.dead);
}

TEST_F(Punch, EntitiesGetTheirOnPunchAndKeepTheirHealth) {
    auto& archer = online_player("archer", {0, 0, 0});
    const auto target = platform::spawn_entity({0, 0, 4}, probe_name);
    platform::set_object_hp(target, 5);

    platform::punch_object(target, archer.handle, 0.25, caps_with({{"fleshy", 3}}));
    // The probe is looked up by handle and checked before it is dereferenced, since a null here
    // would crash the whole test program.
    ASSERT_NE(probe(target), nullptr);
    EXPECT_EQ(probe(target)->punches, 1);
    EXPECT_EQ(probe(target)->puncher, archer.handle);
    EXPECT_DOUBLE_EQ(probe(target)->since_last_punch, 0.25);
    EXPECT_EQ(probe(target)->punch_dir, (platform::Vector{0, 0, 1}));  // from the puncher to the target
    // The health set to 5 is untouched; whatever a punch should cost is left to the entity's own
    // callback.
    EXPECT_EQ(platform::object_hp(target), 5);

    // Without a puncher there is no position to derive a direction from, so the caller supplies
    // one. It is normalised on the way: (0, -2, 0) arrives as (0, -1, 0).
    platform::punch_object(target, {}, 1.0, caps_with({{"fleshy", 3}}), platform::Vector{0, -2, 0});
    EXPECT_EQ(probe(target)->punches, 2);
    EXPECT_EQ(probe(target)->punch_dir, (platform::Vector{0, -1, 0}));

    platform::remove_object(target);
    // No expectation follows: the test passes if punching a removed handle simply returns.
    platform::punch_object(target, archer.handle, 1.0, caps_with({{"fleshy", 3}}));  // nothing to punch
}

}  // namespace
}  // namespace objects_test
