/*
 * Runs falling nodes, attached nodes, moving entities and stored entities through the server and
 * checks where each ends up. In the physics tests a node is written, update_nodes_around lets it
 * react, and run advances time until the resulting entity has landed or come to rest. The storage
 * tests use their own server and instead unload blocks, save or restart, moving the game clock by
 * hand. Tests that loop over cases share one world, so they remove their entities after each case,
 * and the node tests also move on to a fresh column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/map/map.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/world/falling_node.hpp"
#include "tests/world/physics_fixture.hpp"

namespace physics_test {
namespace {

using platform::Vector;

// Live entities by kind.
std::vector<engine::EntityRecord*> entities_named(engine::Objects& objects, const std::string& name) {
    // Handles that do not resolve to an entity are skipped. The pointers belong to Objects and are
    // meant for use at once, before anything is removed.
    std::vector<engine::EntityRecord*> found;
    for (const auto handle : objects.all_entities())
        if (auto* e = objects.entity(handle); e && e->instance.name == name) found.push_back(e);
    return found;
}

std::vector<std::string> carried_items(engine::Objects& objects) {
    std::vector<std::string> items;
    // The name filter is what allows dropped_item_of to be dereferenced without a check. Items
    // come in the order of all_entities, so comparing more than one would depend on that order.
    for (auto* e : entities_named(objects, engine::dropped_item_entity_name()))
        items.push_back(engine::dropped_item_of(e->instance)->carried_item);
    return items;
}

using FallingNodes = PhysicsFixture;

// The sand starts five nodes above its landing cell. Grass is replaced and leaves no item, while
// the flower gives way and drops as one. In each case the sand must end in the landing cell
// itself, not on top of what was there.
TEST_F(FallingNodes, UnsupportedNodeFallsAndLandsWhereItStops) {
    struct Case {
        const char* what;
        std::string in_landing_cell;
        std::string landed;  // the landing cell afterwards
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"on the floor", "air", "t:sand", {}},
        {"into a replaceable node", "t:grass", "t:sand", {}},
        {"through a node that does not hold it", "t:flower", "t:sand", {"t:flower"}},
    };
    int x = -12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Position top{double(x), 6, 0}, landing{double(x), 1, 0};
        platform::write_node(landing, {c.in_landing_cell});
        platform::write_node(top, {"t:sand"});
        platform::update_nodes_around(top);
        // Checked before any time passes: the update itself takes the node out of the map and puts
        // one entity in its place.
        EXPECT_EQ(node_at(top), "air");
        EXPECT_EQ(entities_named(objects(), engine::falling_node_entity_name()).size(), 1u);

        run(3);
        EXPECT_EQ(node_at(landing), c.landed);
        EXPECT_EQ(node_at(landing + Position{0, 1, 0}), "air");
        EXPECT_TRUE(entities_named(objects(), engine::falling_node_entity_name()).empty());
        EXPECT_EQ(carried_items(objects()), c.items);
        // An item left over here, such as the flower, would be counted again by the next case.
        for (const auto handle : objects().all_entities()) platform::remove_object(handle);
        x += 3;
    }
}

TEST_F(FallingNodes, LandingInsideSolidNodesDropsTheNodeAsAnItem) {
    platform::write_node({0, 1, 0}, {"t:stone"});
    platform::write_node({0, 2, 0}, {"t:stone"});
    // Spawned directly from its text, because a node in the map could not fall into a cell that is
    // already stone. The cell above is stone as well, so there is no free place for the sand and
    // it becomes an item.
    ASSERT_TRUE(objects().spawn({0, 1, 0}, engine::falling_node_entity_name(), "t:sand 0 0", 0));
    run(0.1);
    EXPECT_EQ(carried_items(objects()), std::vector<std::string>{"t:sand"});
    EXPECT_EQ(node_at({0, 1, 0}), "t:stone");
    EXPECT_EQ(node_at({0, 2, 0}), "t:stone");
}

// Only the lower sand of the column is updated, yet both must fall, so the update has to reach the
// node above. The sand at y -16 is in the lowest loaded layer, and unloaded space below it counts
// as support.
TEST_F(FallingNodes, AColumnFallsTogetherAndSupportedOrUnloadedGroundHolds) {
    platform::write_node({2, 5, 2}, {"t:sand"});
    // The param2 of 7 marks the upper node, which shows after landing that the order is kept and
    // that param2 survives the fall.
    platform::write_node({2, 6, 2}, {"t:sand", 0, 7});
    platform::write_node({4, 1, 4}, {"t:sand"});    // on stone
    platform::write_node({6, -16, 6}, {"t:sand"});  // over space that is not loaded
    platform::update_nodes_around({2, 5, 2});
    platform::update_nodes_around({4, 1, 4});
    platform::update_nodes_around({6, -16, 6});
    EXPECT_EQ(entities_named(objects(), engine::falling_node_entity_name()).size(), 2u);

    run(3);
    EXPECT_EQ(platform::read_node({2, 1, 2}), (platform::NodeRecord{"t:sand", 0, 0}));
    EXPECT_EQ(platform::read_node({2, 2, 2}), (platform::NodeRecord{"t:sand", 0, 7}));
    EXPECT_EQ(node_at({2, 3, 2}), "air");
    EXPECT_EQ(node_at({4, 1, 4}), "t:sand");
    EXPECT_EQ(node_at({6, -16, 6}), "t:sand");
}

TEST(FallingNodeText, RoundTripsAndRefusesBadText) {
    // 255 is the highest param2 that fits, and 256 below is refused.
    const platform::NodeRecord node{"t:sand", 3, 255};
    EXPECT_EQ(engine::parse_falling_node_text(engine::falling_node_text(node)), node);
    // The text must be a name and two numbers. Refused are missing or extra parts, numbers outside
    // the range, an empty name before the first space, and air, which cannot fall.
    for (const char* bad : {"", "t:sand", "t:sand 1", "t:sand 1 256", "t:sand -1 0", " 1 2", "air 0 0", "t:sand 1 2 3"})
        EXPECT_FALSE(engine::parse_falling_node_text(bad)) << bad;
}

using AttachedNodes = PhysicsFixture;

// For the torch, param2 selects the side that holds it: 0 above, 1 below, 3 toward -x and 4 toward
// +z. The flower has param2 3 too, but is held from below all the same.
TEST_F(AttachedNodes, DropAsItemsWhenWhatHoldsThemGoes) {
    struct Case {
        const char* what;
        std::string name;
        int param2;
        Position support;  // relative to the node
    };
    const Case cases[] = {
        {"on a -x wall", "t:torch", 3, {-1, 0, 0}},
        {"on a +z wall", "t:torch", 4, {0, 0, 1}},
        {"under a ceiling", "t:torch", 0, {0, 1, 0}},
        {"on the floor", "t:torch", 1, {0, -1, 0}},
        {"not wall-mounted: always on the floor", "t:flower", 3, {0, -1, 0}},
    };
    int x = -12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At y 3 the node is clear of the floor at y 0, so the stone written as its support is the
        // only thing that can hold it.
        const Position at{double(x), 3, 0};
        const Position support = at + c.support;
        platform::write_node(support, {"t:stone"});
        platform::write_node(at, {c.name, 0, static_cast<std::uint8_t>(c.param2)});
        // A stone elsewhere around it going changes nothing.
        const Position other = at + Position{c.support.y != 0 ? 1.0 : 0.0, c.support.y == 0 ? 1.0 : 0.0, 0};
        // This stone is never on the supporting side: it is at +x when the support is above or
        // below, and above when the support is a wall.
        platform::write_node(other, {"t:stone"});
        platform::clear_node(other);
        platform::update_nodes_around(other);
        EXPECT_EQ(node_at(at), c.name);

        platform::clear_node(support);
        platform::update_nodes_around(support);
        EXPECT_EQ(node_at(at), "air");
        EXPECT_EQ(carried_items(objects()), std::vector<std::string>{c.name});
        for (const auto handle : objects().all_entities()) platform::remove_object(handle);
        x += 4;
    }
}

// A test type that moves as its properties say.
void define_walker(bool physical, double step_height) {
    platform::EntityType type;
    type.initial_properties.physical = physical;
    // The box reaches 0.5 below the position, so a walker at y 1 stands exactly on the floor,
    // whose top is at 0.5.
    type.initial_properties.collision_box = {-0.4, -0.5, -0.4, 0.4, 0.5, 0.4};
    type.initial_properties.step_height = step_height;
    platform::define_entity_type("t:walker", type);
}

using EntityMotion = PhysicsFixture;

// At speed 2 for 2.5 seconds a free walker covers 5 nodes. The wall's face is at x 2.5, so a box
// 0.4 wide on each side stops at 2.1. A step height of 1.1 is enough for the wall's one node, and
// the walker then stands at 1.5 + 0.5 = 2.
TEST_F(EntityMotion, PhysicalEntitiesStopAtWallsOrStepUpAndOthersPassThrough) {
    struct Case {
        const char* what;
        bool physical;
        double step_height;
        double gravity;
        Position end;
    };
    const Case cases[] = {
        {"stopped by the wall", true, 0, 10, {2.1, 1, 0}},
        {"steps onto the wall", true, 1.1, 10, {5, 2, 0}},
        {"passes through", false, 0, 0, {5, 1, 0}},
    };
    for (int x = 3; x <= 9; ++x) platform::write_node({double(x), 1, 0}, {"t:stone"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The type is defined again under the same name for each case, so this must come before
        // the spawn.
        define_walker(c.physical, c.step_height);
        const auto walker = platform::spawn_entity({0, 1, 0}, "t:walker");
        platform::set_object_velocity(walker, {2, 0, 0});
        platform::set_object_acceleration(walker, {0, -c.gravity, 0});
        run(2.5);
        const Position end = platform::object_position(walker);
        EXPECT_NEAR(end.x, c.end.x, 1e-6);
        EXPECT_NEAR(end.y, c.end.y, 1e-6);
        EXPECT_NEAR(end.z, c.end.z, 1e-6);
        platform::remove_object(walker);
    }
}

TEST_F(EntityMotion, DroppedItemsFallAndRestWhilePhysical) {
    const auto resting = platform::spawn_dropped_item({3.2, 4, 3.7}, "t:stone 2");
    platform::set_object_velocity(resting, {1, 0, 0});
    const auto pulled = platform::spawn_dropped_item({-3, 4, -3}, "t:stone");
    // With its physical state off, this item must stay where it was spawned, even though it hangs
    // in the air.
    engine::dropped_item_of(*platform::entity_record(pulled))->physical_state = false;

    run(3);
    const Position at = platform::object_position(resting);
    EXPECT_NEAR(at.y, 0.8, 1e-9);  // its box reaches 0.3 below it
    // The item was pushed sideways at speed 1, so it must lose that speed on the ground as well as
    // stop falling. The second run below shows that it does not creep.
    EXPECT_EQ(platform::object_velocity(resting), (Vector{0, 0, 0}));
    const Position before = at;
    run(1);
    EXPECT_EQ(platform::object_position(resting), before);
    EXPECT_EQ(platform::object_position(pulled), (Position{-3, 4, -3}));
}

TEST_F(EntityMotion, ADropSpawnedInsideTheFloorComesOutOnTop) {
    // The floor (y 0) spans -0.5..0.5; the drop's box reaches 0.3 below its centre.
    platform::write_node({6, 1, 6}, {"t:stone"});
    // The stone spans y 0.5 to 1.5, and the drop's lower edge starts inside it at 0.8. Resting on
    // top puts the centre at 1.5 + 0.3 = 1.8.
    const auto sunk = platform::spawn_dropped_item({6, 1.1, 6}, "t:stone");
    run(2);
    EXPECT_NEAR(platform::object_position(sunk).y, 1.8, 1e-9) << "lifted onto the node, not dropped through it";
}

TEST_F(EntityMotion, AttachedObjectsFollowTheirParentByTenthsOfANode) {
    define_walker(false, 0);
    const auto horse = platform::spawn_entity({0, 3, 0}, "t:walker");
    const auto gauge = platform::spawn_entity({9, 9, 9}, "t:walker");
    auto& rider = join("rider", {5, 1, 5});
    platform::set_object_velocity(horse, {1, 0, 0});
    // The gauge is attached to the rider before the rider is attached to the horse, so its place
    // must follow the whole chain. The offsets of 9 and 5 are tenths of a node, which puts it 0.9
    // + 0.5 = 1.4 above the horse.
    platform::attach_object(gauge, rider.handle, "", {0, 9, 0}, {0, 0, 0});
    platform::attach_object(rider.handle, horse, "", {0, 5, 0}, {0, 0, 0});

    run(1);
    const Position horse_at = platform::object_position(horse);
    EXPECT_NEAR(horse_at.x, 1, 1e-9);
    EXPECT_NEAR(rider.position.x, horse_at.x, 1e-9);
    EXPECT_NEAR(rider.position.y, horse_at.y + 0.5, 1e-9);
    EXPECT_NEAR(platform::object_position(gauge).y, horse_at.y + 1.4, 1e-9);

    platform::remove_object(horse);
    // Removing an object that is already gone must do nothing.
    platform::remove_object(horse);
    run(2);
    EXPECT_FALSE(rider.attachment.attached());
    EXPECT_NEAR(rider.position.y, 0.5, 1e-9);  // fell to the floor on its own
    // The gauge is still attached to the rider, now standing at 0.5, so it hangs at 0.5 + 0.9.
    // That this is 1.4 again is chance: above, 1.4 was the height over the horse.
    EXPECT_NEAR(platform::object_position(gauge).y, 1.4, 1e-9);
}

// Entities stored with their block, away from the physics fixture: only the map and the clock.
struct Keeper {
    std::string text;
    // Stays at -1 until on_activate sets it, so an age of 0 can be told from no activation.
    std::int64_t age = -1;
};

// The type is defined when the module runs, not when this function is called. A server started
// without this entry therefore does not know t:keeper, which the restart test depends on.
engine::ModuleEntry keeper_module() {
    return {"keeper", {}, [] {
                platform::EntityType type;
                type.own_defaults = Keeper{};
                type.on_activate = [](platform::EntityInstance& self, const std::string& saved, std::int64_t age) {
                    // Replaces the whole value, so both the text and the age come from what was
                    // stored with the block.
                    self.own = Keeper{saved, age};
                };
                type.get_saved_text = [](platform::EntityInstance& self) {
                    return std::any_cast<Keeper&>(self.own).text;
                };
                platform::define_entity_type("t:keeper", type);
            }};
}

// Works in block (0, 0, 0), which covers nodes 0 to 15 on each axis and so contains the spawn
// position. The constructor loads it once; after an unload or a restart the test must load it
// again before entities can come back.
class StoredObjects : public ::testing::Test {
protected:
    StoredObjects() : t_({keeper_module()}) { load(); }

    engine::Server& server() { return t_.server(); }
    void load() { server().map().emerge_area({0, 0, 0}, {15, 15, 15}); }
    void spawn_keeper(const std::string& text) {
        const auto keeper = platform::spawn_entity(at, "t:keeper");
        // Set after the spawn, because on_activate overwrites own. The any_cast throws if own
        // holds anything but a Keeper.
        std::any_cast<Keeper&>(platform::entity_record(keeper)->own).text = text;
    }
    std::vector<Keeper> keepers() {
        std::vector<Keeper> found;
        for (auto* e : entities_named(server().objects(), "t:keeper")) {
            // Checked on each lookup, so a keeper that comes back at another position fails the
            // test that asked for it.
            EXPECT_EQ(e->position, at);
            found.push_back(std::any_cast<Keeper&>(e->instance.own));
        }
        return found;
    }

    frostvale_test::TestServer t_;
    const Position at{5, 6, 7};
    const engine::BlockPos block{0, 0, 0};
};

TEST_F(StoredObjects, UnloadingStoresThemAndLoadingBringsThemBackWithTheirAge) {
    spawn_keeper("kept text");
    platform::spawn_dropped_item(at, "t:stone 3");
    server().map().unload_block(block);
    EXPECT_TRUE(server().objects().all_entities().empty());

    // The clock moves while the block is unloaded, and the keeper must be told of those 30 when it
    // is activated again.
    server().world_state().game_time += 30;
    ASSERT_NE(server().map().load_block(block), nullptr);
    const auto back = keepers();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "kept text");
    EXPECT_EQ(back[0].age, 30);
    EXPECT_EQ(carried_items(server().objects()), std::vector<std::string>{"t:stone 3"});

    // Gone again: picked up while loaded, so the block no longer brings it back.
    for (const auto handle : server().objects().all_entities()) platform::remove_object(handle);
    // This unload has to replace what the block stored earlier; otherwise the old keeper and item
    // would return with the next load.
    server().map().unload_block(block);
    ASSERT_NE(server().map().load_block(block), nullptr);
    EXPECT_TRUE(server().objects().all_entities().empty());
}

TEST_F(StoredObjects, SavingKeepsThemLiveAndARestartBringsThemBack) {
    spawn_keeper("one");
    server().save();
    ASSERT_EQ(keepers().size(), 1u);  // still live after the save
    // Saving leaves the keeper live, so a second save meets it again and must not add another
    // copy. The single keeper after the last restart confirms this.
    server().save();                  // an unchanged save stores them once

    // A run that does not define the type keeps them stored.
    t_.restart();
    server().map().load_block(block);
    EXPECT_TRUE(server().objects().all_entities().empty());
    t_.restart({keeper_module()});
    // The clock is moved before the block is loaded, because the age is handed over on activation.
    // It counts from the save, across both restarts.
    server().world_state().game_time += 12;
    server().map().load_block(block);
    const auto back = keepers();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "one");
    EXPECT_EQ(back[0].age, 12);
}

}  // namespace
}  // namespace physics_test
