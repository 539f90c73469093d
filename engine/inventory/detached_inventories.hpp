#pragma once
// Inventories bound to no node and no player, kept by name for the server's lifetime.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inventory/inventory_lists.hpp"
#include "platform/storage_records.hpp"

namespace engine {

class Server;

class DetachedInventories {
public:
    explicit DetachedInventories(Server& server);

    // Creates the inventory, or gives an existing one new callbacks and keeps its lists.
    void open(std::string_view name, platform::DetachedInventoryDef def);
    void remove(std::string_view name);
    bool exists(std::string_view name) const;

    // nullptr when no inventory has that name.
    InventoryLists* lists(std::string_view name);
    const InventoryLists* lists(std::string_view name) const;
    const platform::DetachedInventoryDef* def(std::string_view name) const;

    std::vector<std::string> names() const;

private:
    struct Entry {
        platform::DetachedInventoryDef def;
        InventoryLists lists;
    };
    const Entry* find(std::string_view name) const;

    [[maybe_unused]] Server& server_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
