#pragma once
// What the engine keeps with one node beside its content: metadata and timer.
#include <map>
#include <string>

#include "engine/inventory/inventory_lists.hpp"

namespace engine {

struct NodeMetaData {
    std::map<std::string, std::string, std::less<>> fields;
    InventoryLists lists;

    bool empty() const { return fields.empty() && lists.empty(); }
};

struct NodeTimer {
    double timeout = 0;  // period in seconds
    double elapsed = 0;  // time run so far
};

}  // namespace engine
