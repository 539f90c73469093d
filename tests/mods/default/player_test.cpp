/*
 * Checks how a joined player's model, textures and pose change, on a test server with just the
 * default module loaded. The fixture joins one player; the tests then send held keys or health and
 * step the server, so that the module picks the pose, or call the module's table directly. Results
 * are read both from that table and from the player's record. Held keys count only once a step has
 * run, and a step can replace a pose requested by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "platform/objects.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::ControlState;

class PlayerModelTest : public ::testing::Test {
protected:
    PlayerModelTest() : t_({{"default", {}, mods::load_default}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the
        // enclosing function and do not compile in a constructor. The handle is read after the
        // join, once there is a record to take it from.
        EXPECT_TRUE(actions::join(t_.server(), "bea").ok);
        bea = record().handle;
    }

    // Looked up by name on each call, so it still finds the right record after a leave and rejoin.
    // The player must be joined, as the result is dereferenced unchecked.
    engine::PlayerRecord& record() { return *t_.server().objects().player_by_name("bea"); }
    void keys(const ControlState& held) { ASSERT_TRUE(actions::set_keys(t_.server(), "bea", held).ok); }
    void step() { t_.server().step(0.1); }
    // A player with no animation reads as "-", which matches none of the pose names the tests
    // expect.
    std::string anim() { return mods::default_().player_get_animation(bea).animation.value_or("-"); }
    int first_frame() { return record().animation.frames.x; }
    double speed() { return record().animation.speed; }

    frostvale_test::TestServer t_;
    platform::ObjectHandle bea;
};

TEST_F(PlayerModelTest, JoiningPlayerWearsTheCharacterStandingAtThirtyFrames) {
    const auto& look = record().properties;
    EXPECT_EQ(look.visual, platform::EntityVisual::mesh);
    EXPECT_EQ(look.mesh, "character.x");
    ASSERT_EQ(look.textures.size(), 1u);
    EXPECT_EQ(look.textures[0].name, "character.png");
    EXPECT_EQ(anim(), "stand");
    EXPECT_EQ(record().animation.frames.y, 79);
    EXPECT_EQ(speed(), 30);
}

TEST_F(PlayerModelTest, PoseFollowsKeysAndHealth) {
    struct Case {
        const char* what;
        ControlState keys;
        const char* anim;
        int first_frame;
        double speed;
    };
    // Played in order: each case starts from the pose the one before left.
    const Case cases[] = {
        {"walking", {.up = true}, "walk", 168, 30},
        {"sneak pressed while walking halves the walk at once", {.up = true, .sneak = true}, "walk", 168, 15},
        {"sneak released while walking", {.left = true}, "walk", 168, 30},
        {"walking and digging", {.right = true, .LMB = true}, "walk_mine", 200, 30},
        {"digging while sneaking still mines at full speed", {.sneak = true, .LMB = true}, "mine", 189, 30},
        {"standing while sneaking", {.sneak = true}, "stand", 0, 15},
        {"sneaking while already standing keeps the old speed", {}, "stand", 0, 15},
    };
    // The player is not reset between rows, so they cannot be reordered. The last row expects
    // speed 15 only because the row before left the player standing at sneak speed, and asking for
    // a pose that is already playing is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys(c.keys);
        step();
        EXPECT_EQ(anim(), c.anim);
        EXPECT_EQ(first_frame(), c.first_frame);
        EXPECT_EQ(speed(), c.speed);
    }
}

TEST_F(PlayerModelTest, DeadPlayerLiesWhateverKeysAreHeld) {
    // Walking and digging together would give "walk_mine" from frame 200, so finding "lay" at 162
    // shows that health outranks the keys.
    keys({.up = true, .LMB = true});
    platform::set_object_hp(bea, 0);
    step();
    EXPECT_EQ(anim(), "lay");
    EXPECT_EQ(first_frame(), 162);
    EXPECT_EQ(speed(), 30);
}

TEST_F(PlayerModelTest, AnimationRequestsFollowTheirContract) {
    auto& table = mods::default_();
    table.player_set_animation(bea, "stand", 5);  // already playing: dropped
    EXPECT_EQ(speed(), 30);
    table.player_set_animation(bea, "sit", 0);
    EXPECT_EQ(anim(), "sit");
    EXPECT_EQ(first_frame(), 81);
    EXPECT_EQ(speed(), 0);
    table.player_set_animation(bea, "dance", 10);  // the model has none of that name
    EXPECT_EQ(anim(), "sit");
    // With no speed given the model's own 30 is used, not the 0 left behind by "sit".
    table.player_set_animation(bea, "walk");
    EXPECT_EQ(speed(), 30);
}

TEST_F(PlayerModelTest, SledSeatIsReplacedOnceNobodyAsksForIt) {
    auto& table = mods::default_();
    for (int i = 0; i < 3; ++i) {  // the rider is seated again after every pose choice
        step();
        table.player_set_animation(bea, "sit", 0);
    }
    EXPECT_EQ(anim(), "sit");
    // This step has no seat request after it, so the module's own choice stays visible.
    step();
    EXPECT_EQ(anim(), "stand");
}

TEST_F(PlayerModelTest, SettingTheSameModelChangesNothing) {
    auto& table = mods::default_();
    // Speed 12 differs from the model's 30, so a model applied a second time would show up as a
    // changed pose or speed.
    table.player_set_animation(bea, "walk", 12);
    table.player_set_model(bea, "character.x");
    EXPECT_EQ(anim(), "walk");
    EXPECT_EQ(speed(), 12);
}

TEST_F(PlayerModelTest, TexturesAndModelsCombine) {
    auto& table = mods::default_();
    mods::PlayerModelDef robot;
    robot.textures = {"robot.png"};
    robot.visual_size = platform::Vector2{2, 3};
    // Only "stand" exists here, with frames 5 to 9, so first frame 5 proves that the new model's
    // pose was applied.
    robot.animations = {{"stand", {5, 9}}};
    table.player_register_model("robot.x", robot);

    table.player_set_textures(bea, std::vector<platform::TextureSpec>{"skin.png"});
    EXPECT_EQ(record().properties.textures[0].name, "skin.png");
    table.player_set_animation(bea, "walk");  // a new model's "stand" applies only when not standing already
    table.player_set_model(bea, "robot.x");
    EXPECT_EQ(record().properties.mesh, "robot.x");
    EXPECT_EQ(record().properties.textures[0].name, "skin.png");  // the player's own textures win
    EXPECT_EQ(record().properties.visual_size.y, 3);
    EXPECT_EQ(first_frame(), 5);
    EXPECT_EQ(speed(), 0);  // neither the request nor the model names a speed

    // Clearing the player's own textures does not touch what is shown; it takes effect at the next
    // model change, which then falls back to the model's list.
    table.player_set_textures(bea, std::nullopt);
    EXPECT_EQ(record().properties.textures[0].name, "skin.png");  // look unchanged
    table.player_set_model(bea, "character.x");
    EXPECT_EQ(record().properties.textures[0].name, "character.png");
}

TEST_F(PlayerModelTest, UnregisteredModelGivesTheSpriteAndNoPoses) {
    auto& table = mods::default_();
    table.player_set_model(bea, "ghost.x");
    EXPECT_EQ(record().properties.visual, platform::EntityVisual::upright_sprite);
    ASSERT_EQ(record().properties.textures.size(), 2u);
    EXPECT_EQ(record().properties.textures[1].name, "player_back.png");
    // The unregistered name is still stored and reported, although the look is the sprite.
    EXPECT_EQ(table.player_get_animation(bea).model, "ghost.x");
    keys({.up = true});
    step();
    table.player_set_animation(bea, "sit", 0);
    EXPECT_EQ(anim(), "stand");  // nothing changes it now
}

TEST_F(PlayerModelTest, LeavingForgetsTheLookAndRejoiningStartsAfresh) {
    auto& table = mods::default_();
    table.player_set_animation(bea, "walk", 3);
    ASSERT_TRUE(actions::leave(t_.server(), "bea").ok);
    // The old handle is still used as a key here: after leaving, it must give an empty answer, not
    // the walk at speed 3.
    const auto gone = table.player_get_animation(bea);
    EXPECT_FALSE(gone.model || gone.textures || gone.animation);
    ASSERT_TRUE(actions::join(t_.server(), "bea").ok);
    // The fixture's handle belongs to the session that ended, so it has to be read again before
    // anim() is called.
    bea = record().handle;
    EXPECT_EQ(anim(), "stand");
    EXPECT_EQ(speed(), 30);
}

}  // namespace
