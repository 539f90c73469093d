/*
 * Checks the HUD's hunger rules and the bars drawn from them, on a server that the fixture has
 * already run for 3 s. Hunger lives in a map by player name and is also stored as an item count,
 * one higher, in the player's "hunger" list, which is what carries it over a restart. Time-based
 * rules run on clocks inside the HUD state, so tests read a clock before deciding how long to
 * step. Later fixtures change settings, add a "hud.conf" or add a module to show which rules and
 * bars each one switches.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "platform/content_registry.hpp"
#include "tests/mods/hud/hud_fixture.hpp"

namespace {

using hud_test::HudFixture;

class Hunger : public ::testing::Test, public HudFixture {};

TEST_F(Hunger, NewPlayerStartsAtTwentyWithBarsInPlaceOfTheEnginesOwn) {
    // The count is 21 for hunger 20, as the list holds the value plus one.
    EXPECT_EQ(hunger_slot(), (platform::StackValue{":", 21, 0, ""}));
    EXPECT_EQ(mods::hud().hunger.at("ann"), 20);
    EXPECT_EQ(bar("hud_hunger_bg.png"), 20);
    EXPECT_EQ(bar("hud_hunger_fg.png"), 20);
    EXPECT_EQ(bar("hud_heart_bg.png"), 20);
    EXPECT_EQ(bar("hud_heart_fg.png"), 20);
    EXPECT_EQ(bar("hud_air_fg.png"), 0);
    EXPECT_EQ(bar("hud_armor_fg.png"), -1);  // no armour package
    const auto& view = t_.server().objects().player_by_name("ann")->view;
    EXPECT_FALSE(view.hud_flags.healthbar);
    EXPECT_FALSE(view.hud_flags.breathbar);
    EXPECT_EQ(view.hotbar_image.name, "hud_hotbar.png");
}

TEST_F(Hunger, BarsShowHungerUpToTwentyAndBreathOnlyWhenShort) {
    struct Case {
        int hunger, hunger_bar;
    };
    // Hunger can go up to 30 but the bar has only 20 half icons, so 21 and 25 both show as full.
    for (const Case c : {Case{25, 20}, Case{21, 20}, Case{20, 20}, Case{19, 19}, Case{3, 3}}) {
        set_hunger(c.hunger);
        run(0.2);
        EXPECT_EQ(bar("hud_hunger_fg.png"), c.hunger_bar) << c.hunger;
    }
    // The refresh itself: the engine's breath refill in open air would race a stepped pass.
    struct Breath {
        int breath, air_bar;
    };
    // The bar shows twice the breath, so 3 gives 6 and 10 gives 20. A full breath of 11 gives 0,
    // which hides the bar.
    for (const Breath c : {Breath{10, 20}, Breath{3, 6}, Breath{11, 0}}) {
        platform::set_player_breath(ann(), c.breath);
        mods::hud_files::update_hud(ann());
        EXPECT_EQ(bar("hud_air_fg.png"), c.air_bar) << c.breath;
    }
}

TEST_F(Hunger, HealsAboveFifteenAndStarvesAtOneOrLess) {
    struct Case {
        int hunger, hp_before, hp_after;
    };
    // Each pass moves health by one point. Hunger 16 heals and 15 does not; hunger 1 starves and 2
    // does not, and starving can kill, as the last two rows go from 1 to 0.
    const Case cases[] = {{16, 19, 20}, {30, 18, 19}, {15, 19, 19}, {2, 1, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.hunger);
        // Some rows end in death, so each starts with a respawn. The 0.6 s that follow let the
        // respawn's delayed list write happen before the row sets its own hunger.
        engine::actions::respawn(t_.server(), "ann");
        run(0.6);
        set_hunger(c.hunger);
        platform::set_object_hp(ann(), c.hp_before);
        // Passes come every 4 s; wait out the next one but not a second.
        const double clock = mods::hud().heal_clock;
        // With the clock at 0.6 this runs 3.5 s and ends at 4.1, just past the pass at 4 and far
        // from the one at 8.
        run(4.05 - clock + 0.05);
        EXPECT_EQ(platform::object_hp(ann()), c.hp_after);
        EXPECT_EQ(bar("hud_heart_fg.png"), c.hp_after);
    }
}

TEST_F(Hunger, OnePointGoesEveryEightHundredSeconds) {
    set_hunger(20);
    // Setting hunger does not restart this clock, and the fixture has already advanced it, so the
    // wait is measured from its present value: first to half a second before 800, then to half a
    // second after.
    const double clock = mods::hud().hunger_clock;
    run(800 - clock - 0.5);
    EXPECT_EQ(mods::hud().hunger.at("ann"), 20);
    run(1);
    EXPECT_EQ(mods::hud().hunger.at("ann"), 19);
    EXPECT_EQ(hunger_slot().count, 20);
    EXPECT_EQ(bar("hud_hunger_fg.png"), 19);
}

TEST_F(Hunger, WorkCostsAPointOnceExhaustionPassesTheLevel) {
    auto& h = mods::hud();
    const platform::Position pos{0, 201, 0};
    const platform::NodeRecord node{"default:dirt"}, replaced{"air"};
    struct Source {
        const char* what;
        int units_for_one_point;
        std::function<void()> once;
    };
    // The arguments tell the sources apart: a position without a replaced node is a dig, with one
    // it is a place, and no position is a move. The total must go over 160, not just reach it.
    // Digs cost 3, so 53 give 159 and 54 give 162; places cost 1, so the 161st is the first over.
    // The move count fits 0.3 each: 533 give 159.9 and 534 give 160.2.
    const Source sources[] = {
        {"dig", 54, [&] { mods::hud_files::handle_node_actions(&pos, &node, ann(), nullptr); }},
        {"place", 161, [&] { mods::hud_files::handle_node_actions(&pos, &node, ann(), &replaced); }},
        {"move", 534, [&] { mods::hud_files::handle_node_actions(nullptr, nullptr, ann(), nullptr); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        set_hunger(20);
        h.exhaustion["ann"] = 0;
        for (int i = 1; i < s.units_for_one_point; ++i) s.once();
        EXPECT_EQ(h.hunger.at("ann"), 20);
        s.once();
        EXPECT_EQ(h.hunger.at("ann"), 19);
        // Exhaustion starts again from zero, and the excess is dropped: 54 digs reach 162, yet the
        // 2 above the level are not carried over.
        EXPECT_EQ(h.exhaustion.at("ann"), 0);
        EXPECT_EQ(hunger_slot().count, 20);
    }
    h.exhaustion["ann"] = 159.9;
    mods::hud_files::handle_node_actions(&pos, &node, ann(), nullptr);
    EXPECT_EQ(h.hunger.at("ann"), 18);
    EXPECT_EQ(h.exhaustion.at("ann"), 0);
    mods::hud_files::handle_node_actions(&pos, &node, platform::ObjectHandle{}, nullptr);  // no player: nothing
    EXPECT_EQ(h.exhaustion.at("ann"), 0);
}

TEST_F(Hunger, RealDigsPlacesAndWalkingAddExhaustion) {
    auto& h = mods::hud();
    platform::write_node({1, 201, 0}, {"default:dirt"});
    // No step runs between the dig and the place, so the totals are exactly 3 and then 3 + 1. Only
    // the walk afterwards needs time to pass, and is checked with a lower bound.
    ASSERT_TRUE(engine::actions::dig(t_.server(), "ann", {1, 201, 0}).ok);
    EXPECT_DOUBLE_EQ(h.exhaustion.at("ann"), 3);
    platform::set_wielded_stack(ann(), platform::make_stack("default:dirt"));
    ASSERT_TRUE(engine::actions::place(t_.server(), "ann", {0, 200, 0}, {1, 0, 0}).ok);
    EXPECT_DOUBLE_EQ(h.exhaustion.at("ann"), 4);
    platform::ControlState keys;
    keys.left = true;
    ASSERT_TRUE(engine::actions::set_keys(t_.server(), "ann", keys).ok);
    run(0.5);
    EXPECT_GT(h.exhaustion.at("ann"), 4.5);
}

TEST_F(Hunger, TheValueSurvivesLeavingAndARestart) {
    set_hunger(7);
    ASSERT_TRUE(engine::actions::leave(t_.server(), "ann").ok);
    // The restart reloads the modules with the same HUD directory, and the value 7 has to come
    // back from the count of 8 saved in the player's list.
    t_.restart(hud_test::hud_modules(hud_dir_));
    join("ann");
    EXPECT_EQ(mods::hud().hunger.at("ann"), 7);
    EXPECT_EQ(hunger_slot().count, 8);
}

TEST_F(Hunger, AStoredCountAboveTheScaleIsWrittenBackAsThirty) {
    ASSERT_TRUE(engine::actions::leave(t_.server(), "ann").ok);
    t_.restart(hud_test::hud_modules(hud_dir_));
    join("ann");
    // Writing the slot does not touch the value in memory, so ann has to leave and join again for
    // the HUD to read it. It first takes 40 as hunger 39, and the later write-back limits the
    // count to 31, which is hunger 30.
    platform::set_slot(*platform::player_inventory(ann()), "hunger", 1, platform::StackValue{":", 40, 0, ""});
    ASSERT_TRUE(engine::actions::leave(t_.server(), "ann").ok);
    join("ann");
    EXPECT_EQ(mods::hud().hunger.at("ann"), 39);
    run(0.6);
    EXPECT_EQ(hunger_slot().count, 31);
}

TEST_F(Hunger, RespawnRefillsBreathAndHungerAndWritesTheListLater) {
    set_hunger(3);
    mods::hud().exhaustion["ann"] = 50;
    platform::set_object_hp(ann(), 0);
    // The step lets the server handle the death before the respawn is asked for.
    run(0.1);
    platform::set_player_breath(ann(), 2);
    ASSERT_TRUE(engine::actions::respawn(t_.server(), "ann").ok);
    EXPECT_EQ(platform::player_breath(ann()), 11);
    EXPECT_EQ(mods::hud().hunger.at("ann"), 20);
    EXPECT_EQ(mods::hud().exhaustion.at("ann"), 0);
    // The value in memory is already 20, but the list still holds the 4 written for hunger 3 until
    // the delayed write. Code that reads the list straight after a respawn sees the old hunger.
    EXPECT_EQ(hunger_slot().count, 4);
    run(0.6);
    EXPECT_EQ(hunger_slot().count, 21);
}

class HungerOff : public ::testing::Test, public HudFixture {
protected:
    HungerOff() : HudFixture(hud_test::Settings{{"hud_hunger_enable", "false"}}) {}
};

TEST_F(HungerOff, NoHungerBarNoHungerRulesAndBreathTakesTheHungerPlace) {
    EXPECT_EQ(bar("hud_hunger_fg.png"), -1);
    EXPECT_EQ(bar("hud_heart_fg.png"), 20);
    const auto& c = mods::hud().constants;
    // With no hunger bar on screen, the breath bar moves into its position.
    EXPECT_EQ(c.HUD_AIR_OFFSET, c.HUD_HUNGER_OFFSET);
    platform::set_object_hp(ann(), 10);
    // Nine seconds would cover two of the 4 s passes.
    run(9);
    EXPECT_EQ(platform::object_hp(ann()), 10);  // neither healing nor starving
    platform::lookup_item_def("default:apple")->on_use(platform::make_stack("default:apple"), ann(), {});
    EXPECT_EQ(platform::object_hp(ann()), 11);  // the apple keeps its own handler: no food rows
    platform::write_node({1, 201, 0}, {"default:dirt"});
    ASSERT_TRUE(engine::actions::dig(t_.server(), "ann", {1, 201, 0}).ok);
    EXPECT_TRUE(mods::hud().exhaustion.empty());  // work costs nothing
}

class DamageOff : public ::testing::Test, public HudFixture {
protected:
    DamageOff() : HudFixture(hud_test::Settings{{"enable_damage", "false"}, {"hud_hunger_enable", "true"}}) {}
};

// Turning damage off removes the bars and the timed passes, though hunger itself is still on: at
// hunger 0, two passes in 9 s would otherwise have taken health from 5 to 3.
TEST_F(DamageOff, NoStatbarsAndNoPassesButWorkStillCostsHunger) {
    EXPECT_TRUE(t_.server().objects().player_by_name("ann")->view.hud.empty());
    set_hunger(0);
    platform::set_object_hp(ann(), 5);
    run(9);
    EXPECT_EQ(platform::object_hp(ann()), 5);
    platform::write_node({1, 201, 0}, {"default:dirt"});
    ASSERT_TRUE(engine::actions::dig(t_.server(), "ann", {1, 201, 0}).ok);
    EXPECT_DOUBLE_EQ(mods::hud().exhaustion.at("ann"), 3);
}

class HudConf : public ::testing::Test, public HudFixture {
protected:
    // The file says the opposite of the setting about hunger, to show that the file wins. Its last
    // three lines are unusable in different ways: a value that is not a finite number, an unknown
    // name and a pair with a bad second half.
    HudConf()
        : HudFixture(hud_test::Settings{{"hud_hunger_enable", "false"}}, {},
                     "# faster hunger\nHUD_HUNGER_TICK = 10\nHUD_ENABLE_HUNGER = true\n"
                     "HUD_HEALTH_OFFSET = -100, 5\nHUD_TICK = nan\nHUD_NOTHING = 1\nHUD_SIZE = 24, x\n") {}
};

TEST_F(HudConf, OverridesApplyAndUnusableLinesAreLoggedAndIgnored) {
    const auto& c = mods::hud().constants;
    EXPECT_EQ(c.HUD_HUNGER_TICK, 10);
    EXPECT_TRUE(c.HUD_ENABLE_HUNGER);
    EXPECT_EQ(c.HUD_HEALTH_OFFSET, (platform::Vector2{-100, 5}));
    // A rejected line leaves the default whole: the valid 24 in the bad pair is not taken on its
    // own.
    EXPECT_EQ(c.HUD_TICK, 0.1);
    EXPECT_EQ(c.HUD_SIZE, (platform::Vector2{24, 24}));
    EXPECT_NE(c.HUD_AIR_OFFSET, c.HUD_HUNGER_OFFSET);  // the file exists: the breath bar stays
    const auto& log = t_.server().log();
    EXPECT_TRUE(log.contains("error", "hud.conf:5:"));
    EXPECT_TRUE(log.contains("error", "hud.conf:6:"));
    EXPECT_TRUE(log.contains("error", "hud.conf:7:"));
    set_hunger(20);
    // With the fixture's 3 s this makes about 14 s, so the 10 s tick from the file has passed once
    // and not twice.
    run(11);
    EXPECT_EQ(mods::hud().hunger.at("ann"), 19);
}

class WithArmour : public ::testing::Test, public HudFixture {
protected:
    // The module loads nothing. Its presence under this name is enough for the HUD to add the
    // armour bars.
    WithArmour() : HudFixture({}, {{"armour", {}, [] {}}}) {}
};

TEST_F(WithArmour, ArmourBarsStartEmptyForAPlayerWearingNothing) {
    EXPECT_EQ(bar("hud_armor_bg.png"), 0);
    EXPECT_EQ(bar("hud_armor_fg.png"), 0);
    mods::hud().armor_out["ann"] = 8;  // as if a level had been shown
    run(0.2);
    EXPECT_EQ(bar("hud_armor_fg.png"), 0);
    EXPECT_EQ(bar("hud_armor_bg.png"), 0);
}

}  // namespace
