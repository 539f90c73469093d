#pragma once
// Finding the lists behind a platform::Inventory handle. Every inventory operation, of the
// platform and of the players' moves, goes through here.
#include <string_view>

#include "engine/inventory/inventory_lists.hpp"
#include "platform/storage_records.hpp"

namespace engine {

class Server;

// The lists of the inventory: a player's (online or known this run), a node's metadata
// lists, or a detached inventory's. nullptr when there is no such player or detached
// inventory, or the node is not loaded. With `create` false a node that has no metadata
// yet gives nullptr instead of gaining an empty store.
InventoryLists* resolve_inventory(Server& server, const platform::Inventory& inv, bool create = true);

// One list of the inventory; nullptr when the inventory or the list does not exist.
InventoryList* resolve_list(Server& server, const platform::Inventory& inv, std::string_view list);

// To be called after the lists of the inventory changed, so that a node's block is saved.
void inventory_changed(Server& server, const platform::Inventory& inv);

} // namespace engine
