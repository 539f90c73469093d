// Inventories reached through their owners: a node's metadata and a player.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/map/block_pos.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "tests/support/test_server.hpp"

namespace {

// The handle refers to the node's metadata and holds no copy, so changes made through it must show
// up in the map's own record.
TEST(NodeInventory, ListsLiveInTheNodesMetadata) {
    frostvale_test::TestServer t;
    engine::Map& map = t.server().map();
    map.create_block({0, 0, 0});
    const platform::Position pos{3, 4, 5};
    const engine::NodePos node = engine::to_node_pos(pos);
    // Starts from a block that is not dirty, so the check further down can succeed only if the
    // inventory writes marked it.
    map.clear_dirty(engine::block_of(node));

    const platform::Inventory inv = platform::meta_inventory(platform::node_meta(pos));
    // A fresh node has no lists; setting a size is what creates one.
    EXPECT_EQ(platform::list_size(inv, "main"), 0);
    platform::set_list_size(inv, "main", 8);
    EXPECT_TRUE(platform::add_to_list(inv, "main", "default:cobble 20").empty());

    const engine::NodeMetaData* meta = map.meta(node, false);
    ASSERT_NE(meta, nullptr);
    // The metadata stores a list as a plain container counted from 0, so slot 1 of the platform
    // calls is index 0 here.
    ASSERT_EQ(meta->lists.at("main").size(), 8u);
    EXPECT_EQ(meta->lists.at("main")[0], (platform::StackValue{"default:cobble", 20, 0, ""}));
    const auto dirty = map.dirty_blocks();
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), engine::block_of(node)), dirty.end());

    // The snapshot carries the lists, and importing it elsewhere gives them back.
    const platform::NodeMetaSnapshot snapshot = platform::export_meta(platform::node_meta(pos));
    // Still inside the one block created above, since blocks are 16 nodes wide, so the target node
    // is loaded.
    const platform::Position other{6, 4, 5};
    platform::import_meta(platform::node_meta(other), snapshot);
    const platform::Inventory moved = platform::meta_inventory(platform::node_meta(other));
    EXPECT_TRUE(platform::list_contains(moved, "main", "default:cobble 20"));
}

TEST(NodeInventory, UnloadedNodeHasNoInventory) {
    frostvale_test::TestServer t;
    // No block was created around this position. The size is ignored, the added stack comes back
    // whole, and neither call may load the block as a side effect.
    const platform::Inventory inv{platform::Inventory::Owner::node, "", {1000, 1000, 1000}};
    platform::set_list_size(inv, "main", 8);
    EXPECT_EQ(platform::list_size(inv, "main"), 0);
    EXPECT_EQ(platform::stack_to_text(platform::add_to_list(inv, "main", "default:dirt 3")), "default:dirt 3");
    EXPECT_FALSE(t.server().map().is_loaded({1000, 1000, 1000}));
}

TEST(PlayerInventory, OnlinePlayersHaveTheStandardLists) {
    frostvale_test::TestServer t;
    engine::Objects& objects = t.server().objects();
    engine::PlayerRecord& player = objects.create_player("alice");
    const platform::ObjectHandle handle = player.handle;
    // The record and its handle already exist, but the inventory can be reached only once the
    // player is online.
    EXPECT_FALSE(platform::player_inventory(handle).has_value());
    objects.set_online(player, true);

    const auto inv = platform::player_inventory(handle);
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(*inv, (platform::Inventory{platform::Inventory::Owner::player, "alice", {}}));
    // These lists are there without any call that sets their size.
    EXPECT_EQ(platform::list_size(*inv, "main"), 32);
    EXPECT_EQ(platform::list_size(*inv, "craft"), 9);
    EXPECT_EQ(platform::list_size(*inv, "craftpreview"), 1);

    platform::set_slot(*inv, "main", 1, "default:torch 5");
    // The write goes straight to the player's record, where slot 1 is index 0.
    EXPECT_EQ(objects.player_by_name("alice")->inventory.at("main")[0].count, 5);
    // A default handle names no object, so it has no inventory either.
    EXPECT_FALSE(platform::player_inventory(platform::ObjectHandle{}).has_value());
}

}  // namespace
