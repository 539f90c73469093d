/*
 * Moves the player "Wren" over prepared ground and checks how nodes turn into walked ones, wear
 * further and grow back. A test writes nodes, moves the player onto them and steps the world,
 * because footprints come from movement noticed between passes. Some changes need no stepping:
 * walked snow acts on its surroundings as soon as it is written. Growing back is tested by calling
 * the registered periodic action directly on a single node.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/registry.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

namespace actions = engine::actions;
using platform::Position;

class Footprints : public snow_test::Stage {
protected:
    Footprints() : Stage(0, 200, 0) { join("Wren", 8, 8); }
    // Offsets count from the stage's own corner, with dy 0 as the height of the ground and dy 1 as
    // the node the feet are in.
    Position at(double dx, double dy, double dz) const { return {x_ + dx, y_ + dy, z_ + dz}; }
    // The player comes anew and stands with the feet at p; a few passes run.
    void arrive(const Position& feet) {
        actions::leave(t_.server(), "Wren");
        actions::join(t_.server(), "Wren");
        actions::move_to(t_.server(), "Wren", feet);
        steps(30);
    }
    // Finds a rule by the first name in its node list and runs it at once, past its interval and
    // chance. The node at p may be a later name in that list, as when the rule listed under walked
    // grass is run on walked sand.
    void run_rule(const std::string& first_node, const Position& p) {
        for (const auto& rule : t_.server().registry().periodic_actions())
            if (rule.node_names.front() == first_node) rule.action(p, platform::read_node(p), 0, 0);
    }
};

// When the feet are in snow, ripe wheat or water, that node changes and the ground below is left
// alone; otherwise the ground takes the print. Younger wheat and bare stone stay as they are.
TEST_F(Footprints, WalkingMarksTheGroundOrWhatTheFeetAreIn) {
    struct Case {
        std::string ground, feet;  // the node walked on, the node the feet are in
        Position changed;          // offset from the feet's column at the ground's height
        std::string becomes;
    };
    const Case cases[] = {
        {"default:dirt_with_grass", "air", {0, 0, 0}, "trail:dirt_with_grass_walked"},
        {"default:dirt", "air", {0, 0, 0}, "trail:dirt_walked"},
        {"default:sand", "air", {0, 0, 0}, "trail:sand_walked"},
        {"default:desert_sand", "air", {0, 0, 0}, "trail:desert_sand_walked"},
        {"default:snowblock", "air", {0, 0, 0}, "trail:snow_block_walked"},
        {"default:stone", "default:snow", {0, 1, 0}, "trail:snow_walked"},
        {"farming:soil_wet", "farming:wheat_6", {0, 1, 0}, "trail:wheat_walked"},
        {"farming:soil_wet", "farming:wheat_4", {0, 1, 0}, "farming:wheat_4"},
        {"default:stone", "air", {0, 0, 0}, "default:stone"},
        // Last: the water flows over the cases beside it.
        {"default:stone", "default:water_source", {0, 1, 0}, "trail:water_source_swam"},
    };
    // The first case uses x 4 and each later one lies two further on, so a free column separates
    // neighbouring cases.
    double x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground + " / " + c.feet);
        x += 2;
        platform::write_node(at(x, 0, 0), {c.ground});
        platform::write_node(at(x, 1, 0), {c.feet});
        // A height of 0.5 is the top face of the ground node, so the feet belong to the node above
        // it.
        arrive(at(x, 0.5, 0));
        EXPECT_EQ(name_at(at(x, 0, 0) + c.changed), c.becomes);
    }
}

TEST_F(Footprints, StandingStillLeavesNoFootprintAndFallingIs) {
    platform::write_node(at(3, 0, 0), {"default:dirt"});
    arrive(at(3, 0.5, 0));
    ASSERT_EQ(name_at(at(3, 0, 0)), "trail:dirt_walked");
    // Puts fresh dirt under the standing player; a new print would show that standing was taken
    // for walking.
    platform::write_node(at(3, 0, 0), {"default:dirt"});
    steps(40);
    EXPECT_EQ(name_at(at(3, 0, 0)), "default:dirt");  // the same place: no movement

    // Held up in the air: rising is no movement; coming down again is.
    const auto wren = player("Wren").handle;
    // The third value is gravity: at 0 she hangs where she is put, and at 1 below she falls back
    // onto the same column.
    platform::set_player_physics(wren, {1, 1, 0});
    actions::move_to(t_.server(), "Wren", at(3, 2.5, 0));
    steps(40);
    EXPECT_EQ(name_at(at(3, 0, 0)), "default:dirt");
    platform::set_player_physics(wren, {1, 1, 1});
    steps(40);
    EXPECT_EQ(name_at(at(3, 0, 0)), "trail:dirt_walked");
}

TEST_F(Footprints, WalkedGrassWearsIntoATrailAndWalkedSnowIntoIce) {
    // Two neighbouring nodes let the player step to and fro: i % 2 gives x 3, 4, 3, 4, a movement
    // on each round. The loop ends at the first trail or after 200 rounds.
    fill(at(3, 0, 0), at(4, 0, 0), "trail:dirt_with_grass_walked");
    bool trail = false;
    for (int i = 0; i < 200 && !trail; ++i) {
        actions::move_to(t_.server(), "Wren", at(3 + i % 2, 0.5, 0));
        steps(4);
        trail = name_at(at(3, 0, 0)) == "trail:trail" || name_at(at(4, 0, 0)) == "trail:trail";
    }
    EXPECT_TRUE(trail);

    fill(at(6, 0, 0), at(7, 0, 0), "default:dirt");
    // The dirt must be there first, because walked snow changes the node below it the moment it is
    // written and removes itself over air.
    fill(at(6, 1, 0), at(7, 1, 0), "trail:snow_walked");
    EXPECT_EQ(name_at(at(6, 0, 0)), "default:dirt_with_snow");  // walked snow frosts the dirt below
    bool ice = false;
    for (int i = 0; i < 300 && !ice; ++i) {
        actions::move_to(t_.server(), "Wren", at(6 + i % 2, 0.5, 0));
        steps(4);
        // The ice takes the place of the ground under the snow, hence the look at dy 0.
        ice = name_at(at(6, 0, 0)) == "default:ice" || name_at(at(7, 0, 0)) == "default:ice";
    }
    EXPECT_TRUE(ice);
}

TEST_F(Footprints, WalkedSnowOverAirRemovesItselfAndLeavesMossWhenMarked) {
    // Nothing lies under this node, so it is already gone by the next line, without a world step.
    platform::write_node(at(3, 5, 0), {"trail:snow_walked"});
    EXPECT_EQ(name_at(at(3, 5, 0)), "air");

    platform::write_node(at(4, 0, 0), {"default:dirt_with_snow"});
    // The third value is param2, and 1 is the mark: digging such snow leaves moss in its cell and
    // turns the snowy dirt below back to grass.
    platform::write_node(at(4, 1, 0), {"trail:snow_walked", 0, 1});
    platform::dig_node_as_world(at(4, 1, 0));
    EXPECT_EQ(platform::read_node(at(4, 1, 0)).name, "snow:moss");
    EXPECT_EQ(name_at(at(4, 0, 0)), "default:dirt_with_grass");
    EXPECT_TRUE(platform::node_drops("trail:wheat_walked").empty());
}

TEST_F(Footprints, FootprintsErodeAndTrailsRegrow) {
    const std::pair<const char*, const char*> back[] = {{"trail:dirt_with_grass_walked", "default:dirt_with_grass"},
                                                        {"trail:dirt_walked", "default:dirt_with_grass"},
                                                        {"trail:sand_walked", "default:sand"},
                                                        {"trail:desert_sand_walked", "default:desert_sand"},
                                                        {"trail:snow_block_walked", "default:snowblock"},
                                                        {"trail:snow_walked", "default:snow"}};
    // Gives the walked snow in the table something to lie on, since it would vanish over air.
    platform::write_node(at(3, 0, 0), {"default:stone"});
    // Bare dirt does not come back as dirt: it returns as grass, as a worn trail does further
    // down.
    for (const auto& [walked, ground] : back) {
        platform::write_node(at(3, 1, 0), {walked});
        run_rule("trail:dirt_with_grass_walked", at(3, 1, 0));
        EXPECT_EQ(name_at(at(3, 1, 0)), ground) << walked;
    }
    platform::write_node(at(3, 1, 0), {"trail:trail"});
    run_rule("trail:trail", at(3, 1, 0));
    EXPECT_EQ(name_at(at(3, 1, 0)), "default:dirt_with_grass");
    EXPECT_EQ(platform::item_group_rating("trail:dirt_walked", "soil"), 1);
    EXPECT_EQ(platform::item_group_rating("trail:water_source_swam", "water"), 3);
}

}  // namespace
