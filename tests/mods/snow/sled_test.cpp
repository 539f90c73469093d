/*
 * Plays whole sled rides and checks what their start and their end leave behind. Sledding lays out
 * the field and gives Wren a sled; a test then starts a ride with use(), lets time pass with
 * steps() or acts on the sled, and asks riding() for the outcome. Since the item stays in the
 * rider's hand during a ride, the tests also count sled items to show that no ending makes another
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "mods/modules.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/item_behaviour.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;

// Compared for equality with the text of the HUD elements, so it has to match the shown wording
// exactly.
constexpr const char* notice = "You are on the sled! Press the sneak key to get off the sled.";

// An ice field with a snow layer where Wren stands, a stone patch beyond it, Wren holding a sled.
class Sledding : public snow_test::Stage {
protected:
    // Wren joins before the sled is handed out, because the stack is set through the handle of the
    // joined player. Wyn stands on the ice, three nodes away on both axes.
    Sledding() : Stage(0, 200, 0) {
        fill(at(-6, 0, -6), at(6, 0, 6), "default:ice");
        platform::write_node(at(0, 1, 0), {"default:snow"});
        wren = join("Wren").handle;
        join("Wyn", 3, 3);
        platform::set_wielded_stack(wren, platform::make_stack("snow:sled"));
    }
    Position at(double dx, double dy, double dz) const { return {x_ + dx, y_ + dy, z_ + dz}; }
    // Searches anew on each call, so the handles belong to the sleds that exist now. A handle
    // without an entity record is passed over.
    std::vector<platform::ObjectHandle> sleds() {
        std::vector<platform::ObjectHandle> found;
        for (auto h : t_.server().objects().all_entities())
            if (auto* e = platform::entity_record(h); e && e->name == "snow:sled") found.push_back(h);
        return found;
    }
    bool use() { return actions::use(t_.server(), "Wren").ok; }
    // Tells whether Wren rides and fails the test when the signs disagree. A ride means speed 2,
    // jump 0, the notice on screen and exactly one sled entity; otherwise physics must be 1, 1, 1
    // with no notice and no sled. Speed 1 with jump 0 fits neither and fails. It cannot be asked
    // while a sled without a rider is about.
    bool riding() {
        const auto& w = player("Wren");
        bool shown = false;
        for (const auto& [id, spec] : w.view.hud) shown = shown || spec.text == notice;
        const bool fast = w.physics.speed == 2 && w.physics.jump == 0 && w.physics.gravity == 1;
        const bool normal = w.physics.speed == 1 && w.physics.jump == 1 && w.physics.gravity == 1;
        EXPECT_EQ(shown, fast);
        EXPECT_EQ(sleds().size(), fast ? 1u : 0u);
        EXPECT_TRUE(fast || normal);
        return fast;
    }
    // Adds up item counts, not stacks, and looks at the main list only.
    int sleds_held(const char* name) {
        const auto inv = *platform::player_inventory(player(name).handle);
        int n = 0;
        for (const auto& s : platform::get_list_stacks(inv, "main")) n += s.name == "snow:sled" ? s.count : 0;
        return n;
    }

    platform::ObjectHandle wren;
};

TEST_F(Sledding, UsingTheSledInASnowLayerStartsARideSeatedAndFast) {
    ASSERT_TRUE(use());
    EXPECT_TRUE(riding());
    // Starting a ride does not use up the item, so ending one has nothing to give back.
    EXPECT_EQ(platform::stack_name(platform::wielded_stack(wren)), "snow:sled");
    const auto sled = sleds().front();
    // The sled hangs on the player, not the player on the sled, so Wren's own movement carries
    // both.
    EXPECT_EQ(t_.server().objects().entity(sled)->attachment.parent, wren);
    steps(3);
    EXPECT_TRUE(riding());
    EXPECT_EQ(player("Wren").animation.frames.x, 81);  // the seated frames, held still
    EXPECT_EQ(player("Wren").animation.speed, 0);

    use();  // a second use while riding does nothing
    EXPECT_EQ(sleds().size(), 1u);
}

// The layer is first replaced by air over three full nodes, snowy ones among them, and none starts
// a ride. Then the layer is back and only the switch is off; the same use works once it is on
// again, so the switch was the cause.
TEST_F(Sledding, NoRideFromAFullNodeOrWithSledsSwitchedOff) {
    for (const char* ground : {"default:snowblock", "default:ice", "default:dirt_with_snow"}) {
        platform::write_node(at(0, 1, 0), {"air"});
        platform::write_node(at(0, 0, 0), {ground});
        actions::move_to(t_.server(), "Wren", at(0, 0.5, 0));
        use();
        EXPECT_FALSE(riding()) << ground;
    }
    platform::write_node(at(0, 1, 0), {"default:snow"});
    *mods::snow().find("sleds") = false;
    use();
    EXPECT_FALSE(riding());
    *mods::snow().find("sleds") = true;
    use();
    EXPECT_TRUE(riding());
}

TEST_F(Sledding, EveryEndOfARideRestoresThePlayer) {
    struct End {
        const char* what;
        std::function<void()> act;
        std::function<void()> undo;
    };
    // The rounds share one world, so each ending has its undo: a sneak key still held or a floor
    // still stone would spoil the next ride.
    const End ends[] = {
        {"sneak", [&] { actions::set_keys(t_.server(), "Wren", platform::ControlState{.sneak = true}); },
         [&] { actions::set_keys(t_.server(), "Wren", {}); }},
        {"water", [&] { platform::write_node(at(0, 0, 0), {"default:water_source"}); },
         [&] { platform::write_node(at(0, 0, 0), {"default:ice"}); }},
        {"bare ground", [&] { fill(at(-6, 0, -6), at(6, 0, 6), "default:stone"); },
         [&] { fill(at(-6, 0, -6), at(6, 0, 6), "default:ice"); }},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        actions::move_to(t_.server(), "Wren", at(0, 0.5, 0));
        // Laid again in each round, as a ride can start only from a snow layer.
        platform::write_node(at(0, 1, 0), {"default:snow"});
        ASSERT_TRUE(use());
        ASSERT_TRUE(riding());
        e.act();
        steps(2);
        EXPECT_FALSE(riding());
        e.undo();
    }
}

// However the rider's inventory changed during the ride, a punch hands out no further sled.
TEST_F(Sledding, PunchingARiddenSledEndsTheRideWithoutMakingASled) {
    struct Case {
        const char* puncher;
        bool rider_stores_the_item;
    };
    for (const Case c : {Case{"Wyn", false}, Case{"Wyn", true}, Case{"Wren", false}, Case{"Wren", true}}) {
        SCOPED_TRACE(std::string(c.puncher) + (c.rider_stores_the_item ? ", item stored" : ""));
        platform::write_node(at(0, 1, 0), {"default:snow"});
        actions::move_to(t_.server(), "Wren", at(0, 0.5, 0));
        platform::set_wielded_stack(wren, platform::make_stack("snow:sled"));
        ASSERT_TRUE(use());
        if (c.rider_stores_the_item) platform::set_wielded_stack(wren, {});  // put away elsewhere
        // Counted after the item may have been put away: Wren then holds 0, and a sled handed back
        // would show as 1. Wyn's count catches one given to the puncher.
        const int wren_before = sleds_held("Wren"), wyn_before = sleds_held("Wyn");
        ASSERT_TRUE(actions::hit(t_.server(), c.puncher, sleds().front().id).ok);
        // No step runs after the hit, so the punch itself has to end the ride.
        EXPECT_FALSE(riding());
        EXPECT_EQ(sleds_held("Wren"), wren_before);
        EXPECT_EQ(sleds_held("Wyn"), wyn_before);
    }
}

TEST_F(Sledding, ARiderWhoLeavesTakesTheSledAlong) {
    ASSERT_TRUE(use());
    ASSERT_TRUE(actions::leave(t_.server(), "Wren").ok);
    steps(2);
    EXPECT_TRUE(sleds().empty());
    ASSERT_TRUE(actions::join(t_.server(), "Wren").ok);
    actions::move_to(t_.server(), "Wren", at(0, 0.5, 0));
    // The old handle belonged to the player who left, so wren is replaced before the stack is set
    // through it.
    platform::set_wielded_stack(wren = player("Wren").handle, platform::make_stack("snow:sled"));
    // Starting from normal values makes sure that the speed of 2 comes from the new ride.
    platform::set_player_physics(wren, {1, 1, 1});
    ASSERT_TRUE(use());
    EXPECT_TRUE(riding());
}

// The sled of a ride cut short by a restart comes back from storage without its rider, who
// kept the sled item: it gives nothing when punched and goes away at its first step.
TEST_F(Sledding, ASledStoredDuringARideComesBackAsNothing) {
    const auto restart_mid_ride = [&] {
        ASSERT_TRUE(use());
        steps(1);
        t_.restart(mods::game_modules());
        // Loads the ground around the field again, which brings the stored sled back as an entity
        // that sleds() can find.
        t_.server().map().emerge_area({int(x_) - 8, int(y_) - 8, int(z_) - 8}, {int(x_) + 8, int(y_) + 8, int(z_) + 8});
        wren = join("Wren").handle;
        actions::move_to(t_.server(), "Wren", at(0, 0.5, 0));
        join("Wyn", 3, 3);
        ASSERT_EQ(sleds().size(), 1u);
    };
    // The punch comes before any step, because the first step removes the sled by itself. That
    // second case needs a ride and a restart of its own.
    restart_mid_ride();
    const int wyn_before = sleds_held("Wyn");
    ASSERT_TRUE(actions::hit(t_.server(), "Wyn", sleds().front().id).ok);
    EXPECT_EQ(sleds_held("Wyn"), wyn_before);
    EXPECT_EQ(sleds_held("Wren"), 1);

    restart_mid_ride();
    steps(1);
    EXPECT_TRUE(sleds().empty());
}

// Taken row by row in a 3 by 3 grid, slots 6 to 8 are the bottom row and slot 3 is the left end of
// the middle one. Swapping 3 and 5 puts the stick at the right end, so the mirrored form must work
// too.
TEST_F(Sledding, TheSledIsCraftedFromWoodAndAStick) {
    platform::CraftQuery q;
    q.items.resize(9);
    q.items[3] = platform::make_stack("default:stick");
    for (int i : {6, 7, 8}) q.items[std::size_t(i)] = platform::make_stack("default:wood");
    EXPECT_EQ(platform::stack_to_text(platform::craft_result(q).first.item), "snow:sled");
    std::swap(q.items[3], q.items[5]);
    EXPECT_EQ(platform::stack_to_text(platform::craft_result(q).first.item), "snow:sled");
}

}  // namespace
