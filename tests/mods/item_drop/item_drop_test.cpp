/*
 * Checks how dropped items are thrown out, pulled towards a player, picked up and removed, with
 * ann on a stone floor as the only player. Tests create items either through the node-drop call,
 * which marks them as collectable and throws them out, or by spawning them directly, which does
 * not throw them. They then step the server and look at the item's state, its velocity or ann's
 * "main" list. Item handles are usually taken before any step, while the items are still at the
 * point where they appeared. Derived fixtures pass settings for creative mode and timed removal.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <set>

#include "engine/client/player_actions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/item_drop/item_drop.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::ObjectHandle;
using platform::Position;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The base module and item pickup; "ann" stands on stone at (0,200,0), feet at y 200.5.
class ItemDrop : public ::testing::Test {
protected:
    // Derived fixtures pass their settings here because the modules load while the server is being
    // built, before a test body could change anything.
    explicit ItemDrop(Settings settings = {})
        : t_({{"default", {}, mods::load_default}, {"item_drop", {}, mods::load_item_drop}},
             frostvale_test::fresh_world_dir(), std::move(settings)) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 3; ++z) platform::write_node({double(x), 200, double(z)}, {"default:stone"});
        EXPECT_TRUE(engine::actions::join(t_.server(), "ann").ok);
        EXPECT_TRUE(engine::actions::move_to(t_.server(), "ann", {0, 200.5, 0}).ok);
        ann = platform::find_player("ann");
        inv = *platform::player_inventory(ann);
    }
    void run(double seconds) {
        // Adding a half rounds to the nearest whole step instead of cutting down, so 1.2 s is 12
        // steps of 0.1 s.
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    // Gives null for players, for other entities and for an item that is gone, so tests can use it
    // to ask whether an item still exists. The pointer leads into the entity's own record, so
    // fetch it again after a step instead of keeping it.
    static platform::DroppedItem* item_of(ObjectHandle object) {
        auto* record = platform::entity_record(object);
        return record ? std::any_cast<platform::DroppedItem>(&record->own) : nullptr;
    }
    std::vector<ObjectHandle> items_near(const Position& pos, double radius) {
        std::vector<ObjectHandle> found;
        for (auto object : platform::objects_in_radius(pos, radius))
            if (item_of(object)) found.push_back(object);
        return found;
    }
    // Full stacks in all 32 slots leave no room even for more dirt.
    void fill_main() {
        for (int slot = 1; slot <= 32; ++slot) platform::set_slot(inv, "main", slot, "default:dirt 99");
    }
    // A sound counts only if it was sent to ann by name and at gain 0.4; the same sound played for
    // everyone would not match.
    bool heard_pickup() {
        for (const auto& sound : t_.server().objects().player_by_name("ann")->view.sounds.entries())
            if (sound.name == "item_drop_pickup" && sound.params.to_player == "ann" && sound.params.gain == 0.4)
                return true;
        return false;
    }

    frostvale_test::TestServer t_;
    ObjectHandle ann;
    platform::Inventory inv;
};

TEST_F(ItemDrop, AnItemAtThePlayersFeetIsPickedUpWithTheSoundWhenThereIsRoom) {
    platform::spawn_dropped_item({0.3, 201, 0}, "default:torch 3");
    run(0.1);
    EXPECT_TRUE(platform::list_contains(inv, "main", "default:torch 3"));
    EXPECT_TRUE(heard_pickup());
    EXPECT_TRUE(items_near({0, 201, 0}, 3).empty());
}

TEST_F(ItemDrop, WithoutRoomAnItemStaysAndIsNotPulled) {
    fill_main();
    platform::give_node_drops({1.5, 201, 0}, {platform::make_stack("default:torch")}, {});
    const auto near = items_near({1.5, 201, 0}, 1);
    ASSERT_EQ(near.size(), 1u);
    run(0.5);
    EXPECT_FALSE(platform::list_contains(inv, "main", "default:torch"));
    ASSERT_NE(item_of(near[0]), nullptr);
    // A pull switches the item's physics off, so an item that is still physical was never pulled.
    EXPECT_TRUE(item_of(near[0])->physical_state);
}

TEST_F(ItemDrop, DugDropsFlyOutOneByOneWithSmallHorizontalSpeeds) {
    fill_main();  // nothing is picked up or pulled
    const Position at{0, 205, 0};
    // A stack of two becomes two separate entities of one cobble each.
    platform::give_node_drops(at, {platform::make_stack("default:cobble 2")}, {});
    const auto thrown = items_near(at, 0.01);
    ASSERT_EQ(thrown.size(), 2u);
    // Each horizontal speed is one divided by a whole number from 1 to 5. The sign is free, so the
    // test compares absolute values.
    const std::set<double> speeds{1, 0.5, 1.0 / 3, 0.25, 0.2};
    for (ObjectHandle object : thrown) {
        EXPECT_EQ(item_of(object)->carried_item, "default:cobble");
        EXPECT_TRUE(item_of(object)->collect);
        const auto v = platform::object_velocity(object);
        EXPECT_TRUE(speeds.count(std::fabs(v.x))) << v.x;
        EXPECT_TRUE(speeds.count(std::fabs(v.z))) << v.z;
    }
}

TEST_F(ItemDrop, CollectableItemsInReachAllFlyAtOnePointAboveTheFeet) {
    for (const Position at : {Position{1.5, 201, 0}, Position{0, 201, -1.5}, Position{-1, 201.5, 1}})
        platform::give_node_drops(at, {platform::make_stack("default:cobble")}, {});
    run(0.1);
    const Position target{0, 201.2, 0};
    const auto pulled = items_near({0, 201, 0}, 2.5);
    ASSERT_EQ(pulled.size(), 3u);
    for (ObjectHandle object : pulled) {
        // The velocity is set to cover the remaining way in a third of a second, whatever the
        // distance: an item 1.5 away along x gets a speed of 4.5. Adding a third of the velocity
        // to the position must therefore land on the target, 0.7 above the feet.
        const Position reached = platform::object_position(object) + platform::object_velocity(object) * (1.0 / 3);
        EXPECT_NEAR(reached.x, target.x, 1e-9);
        EXPECT_NEAR(reached.y, target.y, 1e-9);
        EXPECT_NEAR(reached.z, target.z, 1e-9);
        EXPECT_FALSE(item_of(object)->physical_state);
    }
    // One second is enough for the flight to end and for all three items to be collected, and they
    // merge into one count.
    run(1);
    EXPECT_TRUE(platform::list_contains(inv, "main", "default:cobble 3"));
}

TEST_F(ItemDrop, ADeadPlayerPicksNothingUp) {
    platform::set_object_hp(ann, 0);
    platform::spawn_dropped_item({0, 201, 0}, "default:torch");
    run(0.5);
    EXPECT_FALSE(platform::list_contains(inv, "main", "default:torch"));
}

TEST_F(ItemDrop, APulledItemWhosePlayerLeftStopsAndIsSolidAgain) {
    platform::give_node_drops({1.8, 201, 0}, {platform::make_stack("default:cobble")}, {});
    const ObjectHandle object = items_near({1.8, 201, 0}, 0.01).at(0);
    // One step is enough to start the pull, and ann leaves while the item is in flight. Without a
    // player to reach it must stop and get its physics back, or it would drift on through nodes.
    run(0.1);
    ASSERT_FALSE(item_of(object)->physical_state);
    ASSERT_TRUE(engine::actions::leave(t_.server(), "ann").ok);
    run(1.1);
    ASSERT_NE(item_of(object), nullptr);
    EXPECT_TRUE(item_of(object)->physical_state);
}

TEST_F(ItemDrop, TheDugNodesDropsFlyOutOfIt) {
    platform::write_node({3, 201, 3}, {"default:dirt"});
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {0, 200.5, 0}).ok);  // in reach, out of pickup
    ASSERT_TRUE(engine::actions::dig(t_.server(), "ann", {3, 201, 3}).ok);
    // The dig puts nothing straight into the inventory: the drop lies where the node was, and no
    // step has run that could move it.
    EXPECT_FALSE(platform::list_contains(inv, "main", "default:dirt"));
    EXPECT_EQ(items_near({3, 201, 3}, 0.01).size(), 1u);
}

class CreativeItemDrop : public ItemDrop {
protected:
    CreativeItemDrop() : ItemDrop({{"creative_mode", "true"}}) {}
};

TEST_F(CreativeItemDrop, ADropThePlayerAlreadyHoldsIsNotGiven) {
    // Ann is passed as the digger, since the check looks in her inventory. With one cobble in slot
    // 5 nothing drops; once the slot is emptied, the same call leaves one item.
    platform::set_slot(inv, "main", 5, "default:cobble");
    platform::give_node_drops({0, 205, 0}, {platform::make_stack("default:cobble")}, ann);
    EXPECT_TRUE(items_near({0, 205, 0}, 0.01).empty());
    platform::set_slot(inv, "main", 5, "");
    platform::give_node_drops({0, 205, 0}, {platform::make_stack("default:cobble")}, ann);
    EXPECT_EQ(items_near({0, 205, 0}, 0.01).size(), 1u);
}

class RemovedItems : public ItemDrop {
protected:
    RemovedItems() : ItemDrop({{"remove_items", "30"}, {"log_mods", "1"}}) {}
};

TEST_F(RemovedItems, ThrownOutItemsNobodyTookAreGoneAfterTheSetTime) {
    EXPECT_TRUE(t_.server().log().contains("action", "item_drop loaded"));
    // The opposite corner of the floor is over 8 nodes from the items, so ann neither pulls nor
    // picks them up during the long wait.
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {-3, 200.5, -3}).ok);
    platform::give_node_drops({3, 201, 3}, {platform::make_stack("default:cobble")}, {});
    platform::spawn_dropped_item({3, 201, 2}, "default:torch");  // not thrown out: stays
    // At 29 s both items are there, and at 30.2 s the limit of 30 has passed for the thrown one
    // only.
    run(29);
    EXPECT_EQ(items_near({3, 201, 3}, 2).size(), 2u);
    run(1.2);
    const auto left = items_near({3, 201, 3}, 2);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(item_of(left[0])->carried_item, "default:torch");
}

class BadRemoveItems : public ItemDrop {
protected:
    // The text begins with a valid number, so reading just the leading 30 would wrongly turn
    // removal on. The 40 s run goes well past that time to show that it stays off.
    BadRemoveItems() : ItemDrop({{"remove_items", "30s"}}) {}
};

TEST_F(BadRemoveItems, ASettingThatIsNotANumberKeepsItems) {
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {-3, 200.5, -3}).ok);
    platform::give_node_drops({3, 201, 3}, {platform::make_stack("default:cobble")}, {});
    run(40);
    EXPECT_EQ(items_near({3, 201, 3}, 2).size(), 1u);
}

}  // namespace
