// Players, entities and falling nodes against node boxes: leveled layers, slabs, turned stairs,
// full cubes and unloaded space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/node_shapes.hpp"
#include "engine/world/falling_node.hpp"
#include "engine/world/spawn.hpp"
#include "tests/world/physics_fixture.hpp"

namespace physics_test {
namespace {

using platform::Box;
using platform::NodeRecord;

constexpr Box lower_half{-0.5, -0.5, -0.5, 0.5, 0, 0.5};
constexpr Box upper_back_quarter{-0.5, 0, 0, 0.5, 0.5, 0.5};  // back toward +z

platform::BoxSpec box_spec(platform::BoxKind kind, std::vector<Box> boxes) {
    platform::BoxSpec spec;
    spec.kind = kind;
    spec.fixed = std::move(boxes);
    return spec;
}

class NodeBoxes : public PhysicsFixture {
protected:
    NodeBoxes() {
        auto& registry = server().registry();
        platform::NodeDef layer;
        layer.draw_kind = "nodebox";
        layer.node_box = box_spec("leveled", {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}});
        layer.initial_level = 7;
        layer.replaceable = true;
        registry.define_node("t:layer", layer);
        platform::NodeDef slab;
        slab.draw_kind = "nodebox";
        slab.node_box = box_spec("fixed", {lower_half});
        registry.define_node("t:slab", slab);
        platform::NodeDef stair = slab;
        stair.param2_mode = "facedir";
        stair.node_box = box_spec("fixed", {lower_half, upper_back_quarter});
        registry.define_node("t:stair", stair);
        platform::NodeDef boxed_but_drawn_as_cube = slab;  // its box is not its shape
        boxed_but_drawn_as_cube.draw_kind = "normal";
        registry.define_node("t:cube", boxed_but_drawn_as_cube);
    }

    void row(int x0, int x1, NodeRecord node) {
        for (int x = x0; x <= x1; ++x) platform::write_node({double(x), 1, 0}, node);
    }
};

TEST_F(NodeBoxes, PlayerStandsOnTopOfTheNodeBox) {
    struct Case {
        const char* what;
        NodeRecord node;
        double feet;
    };
    const Case cases[] = {
        {"a layer of the initial level", {"t:layer", 0, 0}, 0.5 + 7 / 64.0},
        {"two layers", {"t:layer", 0, 14}, 0.5 + 14 / 64.0},
        {"nine layers", {"t:layer", 0, 63}, 0.5 + 63 / 64.0},
        {"a slab", {"t:slab"}, 1.0},
        {"a stair, on its low part", {"t:stair", 0, 2}, 1.0},
        {"an upside-down stair", {"t:stair", 0, 20}, 1.5},
        {"a box not drawn as boxes", {"t:cube"}, 1.5},
        {"a full cube", {"t:stone"}, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::write_node({0, 1, -1}, c.node);
        // The body (0.6 wide) reaches from the stair's high back edge over its low front.
        auto& player = join("stander", {0, 3, -0.7});
        player.position = {0, 3, -0.7};
        player.velocity = {};
        run(1.5);
        EXPECT_NEAR(player.position.y, c.feet, 1e-9);
        EXPECT_EQ(player.velocity.y, 0);
    }
}

TEST_F(NodeBoxes, ABoxGrowingUnderThePlayerLiftsItByAStepAtMost) {
    platform::write_node({0, 1, 0}, {"t:layer", 0, 0});
    auto& player = join("stander", {0, 0.5 + 7 / 64.0, 0});
    run(0.2);
    platform::write_node({0, 1, 0}, {"t:slab"});
    run(0.2);
    EXPECT_NEAR(player.position.y, 1.0, 1e-9);

    platform::write_node({0, 2, 0}, {"t:stone"});  // a full block: more than a step; stays inside
    run(0.2);
    EXPECT_NEAR(player.position.y, 1.0, 1e-9);
    player.controls.up = true;  // and walks out of it
    run(0.5);
    EXPECT_NEAR(player.position.x, 2, 1e-9);
    EXPECT_NEAR(player.position.y, 0.5, 1e-9);
}

TEST_F(NodeBoxes, PlayerWalksOverLayersAndStepsUpOntoASlabButNotAFullBlock) {
    row(2, 4, {"t:layer", 0, 0});
    row(5, 7, {"t:slab"});
    row(8, 8, {"t:stone"});
    row(9, 9, {"t:stone"});
    platform::write_node({9, 2, 0}, {"t:stone"});
    auto& player = join("walker", {0, 0.5, 0});
    player.controls.up = true;
    run(0.8);  // x 3.2: over the layers
    EXPECT_NEAR(player.position.y, 0.5 + 7 / 64.0, 1e-9);
    run(0.7);  // x 6: on the slabs
    EXPECT_NEAR(player.position.y, 1.0, 1e-9);
    run(1);  // onto the full block at 8 (half a node up), then stopped by the wall at 9
    EXPECT_NEAR(player.position.y, 1.5, 1e-9);
    EXPECT_NEAR(player.position.x, 8.2, 1e-9);
    EXPECT_EQ(player.velocity.x, 0);

    // From the floor, a full block is more than a step.
    auto& other = join("other", {5, 0.5, 3});
    platform::write_node({7, 1, 3}, {"t:stone"});
    other.controls.up = true;
    run(1);
    EXPECT_NEAR(other.position.x, 6.2, 1e-9);
    EXPECT_NEAR(other.position.y, 0.5, 1e-9);
}

TEST_F(NodeBoxes, TurnedStairLetsThePlayerUpFromItsLowSideOnly) {
    struct Case {
        const char* what;
        std::uint8_t param2;
        double x, feet;
    };
    const Case cases[] = {
        {"high part away from the player: two steps up", 1, 3.2, 1.5},
        {"high part toward the player: stopped", 3, 1.2, 0.5},
        {"high part to the side: up onto the low part", 0, 3.2, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::write_node({2, 1, 0}, {"t:stair", 0, c.param2});
        platform::write_node({3, 1, 0}, {c.param2 == 1 ? "t:stone" : "t:slab"});
        platform::write_node({4, 1, 0}, {"t:stone"});
        platform::write_node({4, 2, 0}, {"t:stone"});
        auto& player = join("walker", {0, 0.5, -0.35});  // clear of a high part on +z
        player.position = {0, 0.5, -0.35};
        player.velocity = {};
        player.controls.up = true;
        run(1.5);
        EXPECT_NEAR(player.position.x, c.x, 1e-9);
        EXPECT_NEAR(player.position.y, c.feet, 1e-9);
    }
}

TEST(FacedirBoxes, TurnAsTheParam2Says) {
    struct Case {
        int param2;
        Box turned;
    };
    const Case cases[] = {
        {0, upper_back_quarter},
        {1, {0, 0, -0.5, 0.5, 0.5, 0.5}},     // back to +x
        {2, {-0.5, 0, -0.5, 0.5, 0.5, 0}},    // back to -z
        {3, {-0.5, 0, -0.5, 0, 0.5, 0.5}},    // back to -x
        {4, {-0.5, -0.5, 0, 0.5, 0, 0.5}},    // top toward +z
        {12, {0, -0.5, 0, 0.5, 0.5, 0.5}},    // top toward +x: the upper part now the +x side
        {20, {-0.5, -0.5, 0, 0.5, 0, 0.5}},   // upside down, back still +z
        {21, {-0.5, -0.5, -0.5, 0, 0, 0.5}},  // upside down, back to -x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param2);
        EXPECT_EQ(engine::turned_by_facedir(upper_back_quarter, c.param2), c.turned);
    }
}

TEST_F(NodeBoxes, UnloadedSpaceStopsLikeAWall) {
    auto& player = join("walker", {13, 0.5, 0});  // nodes from x 16 on are not loaded
    player.controls.up = true;
    run(1.5);
    EXPECT_NEAR(player.position.x, 15.2, 1e-9);
    EXPECT_EQ(player.velocity.x, 0);
}

TEST_F(NodeBoxes, FallingNodesLandOnTheBoxTopAndSpawnStandsOnIt) {
    platform::write_node({1, 1, 1}, {"t:slab"});
    platform::write_node({2, 1, 1}, {"t:layer", 0, 0});
    platform::write_node({1, 6, 1}, {"t:sand"});
    platform::write_node({2, 6, 1}, {"t:sand"});
    platform::update_nodes_around({1, 6, 1});
    platform::update_nodes_around({2, 6, 1});
    run(3);
    EXPECT_EQ(node_at({1, 1, 1}), "t:slab");
    EXPECT_EQ(node_at({1, 2, 1}), "t:sand");  // on the slab
    EXPECT_EQ(node_at({2, 1, 1}), "t:sand");  // in the thin layer's place, not above it
    EXPECT_EQ(node_at({2, 2, 1}), "air");

    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) platform::write_node({double(x), 1, double(z)}, {"t:layer", 0, 14});
    const Position at = engine::spawn_point(server());
    EXPECT_EQ(at.y, 0.5 + 14 / 64.0);
}

}  // namespace
}  // namespace physics_test
