#pragma once
// Handles to node metadata and inventories; their contents live in the engine.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace platform {

// The store kept with one node; a handle naming the node's position.
struct NodeMeta {
    Position pos;
};

// A set of named lists belonging to a node, a player or a detached inventory.
struct Inventory {
    enum class Owner { player, node, detached };
    Owner owner = Owner::player;
    std::string name;  // player or detached inventory name
    Position pos;      // node position

    friend bool operator==(const Inventory&, const Inventory&) = default;
};

// A whole copy of one node's metadata: every key and every list.
class NodeMetaSnapshot {
public:
    std::map<std::string, std::string> fields;
    std::map<std::string, std::vector<StackValue>> lists;

    bool empty() const { return fields.empty() && lists.empty(); }
    friend bool operator==(const NodeMetaSnapshot&, const NodeMetaSnapshot&) = default;
};

// Callbacks of an inventory bound to no node and no player. -1 from allow_inventory_take
// hands the player a copy and leaves the slot as it was.
struct DetachedInventoryDef {
    std::function<int(const Inventory&, const std::string&, int, const StackValue&, ObjectHandle)> allow_inventory_put;
    std::function<int(const Inventory&, const std::string&, int, const StackValue&, ObjectHandle)> allow_inventory_take;
    std::function<int(const Inventory&, const InventoryMove&, ObjectHandle)> allow_inventory_move;
    std::function<void(const Inventory&, const std::string&, int, const StackValue&, ObjectHandle)> on_inventory_put;
    std::function<void(const Inventory&, const std::string&, int, const StackValue&, ObjectHandle)> on_inventory_take;
    std::function<void(const Inventory&, const InventoryMove&, ObjectHandle)> on_inventory_move;
};

}  // namespace platform
