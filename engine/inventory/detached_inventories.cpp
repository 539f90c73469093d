/*
 * Keeps named inventories in one map, where an entry pairs the callbacks with the item lists.
 * Lookups hand out pointers into the entry, or nullptr for an unknown name. Such a pointer
 * survives opening or removing other inventories, because std::map does not move its elements, but
 * it dangles once its own entry is removed.
 */
#include "engine/inventory/detached_inventories.hpp"

namespace engine {

DetachedInventories::DetachedInventories(Server& server) : server_(server) {}

void DetachedInventories::open(std::string_view name, platform::DetachedInventoryDef def) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
    it->second.def = std::move(def);
}

void DetachedInventories::remove(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
}

bool DetachedInventories::exists(std::string_view name) const { return find(name) != nullptr; }

const DetachedInventories::Entry* DetachedInventories::find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

InventoryLists* DetachedInventories::lists(std::string_view name) {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second.lists;
}

const InventoryLists* DetachedInventories::lists(std::string_view name) const {
    const Entry* entry = find(name);
    return entry ? &entry->lists : nullptr;
}

const platform::DetachedInventoryDef* DetachedInventories::def(std::string_view name) const {
    const Entry* entry = find(name);
    return entry ? &entry->def : nullptr;
}

// Returns copies in the map's sorted order, so a caller may open or remove inventories while
// walking through them.
std::vector<std::string> DetachedInventories::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace engine
