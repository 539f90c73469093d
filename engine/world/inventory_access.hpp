#pragma once
// Finding the lists behind a platform::Inventory handle. Every inventory operation, of the
// platform and of the players' moves, goes through here.
#include <optional>
#include <string_view>

#include "engine/inventory/inventory_lists.hpp"
#include "platform/objects_records.hpp"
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

// To be called after the lists of the inventory changed, so that a node's block is saved and a
// player's change is told to the server (Server::player_lists_changed).
void inventory_changed(Server& server, const platform::Inventory& inv);

// The inventory of an online player; nothing for anything else.
std::optional<platform::Inventory> player_inventory(Server& server, platform::ObjectHandle player);

// Puts the stack (its name resolved) into the list, filling stacks of its kind first, then
// empty slots; answers what did not fit (all of it when there is no such list).
platform::StackValue add_to_list(Server& server, const platform::Inventory& inv, std::string_view list,
                                 const platform::StackValue& stack);

}  // namespace engine
