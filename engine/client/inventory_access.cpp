/*
 * Finds the live lists behind an inventory reference, whether a player's, a node's or a detached
 * one, and does what must follow a change to them. Callers edit through the returned pointers and
 * then report with inventory_changed, as the edit itself triggers nothing here.
 */
#include "engine/client/inventory_access.hpp"

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/map/block_pos.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_meta_data.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"

namespace engine {

InventoryLists* resolve_inventory(Server& server, const platform::Inventory& inv, bool create) {
    using Owner = platform::Inventory::Owner;
    switch (inv.owner) {
        case Owner::player: {
            PlayerRecord* player = server.objects().player_by_name(inv.name);
            return player ? &player->inventory : nullptr;
        }
        case Owner::node: {
            // With create false, a node without metadata gives null instead of gaining some.
            NodeMetaData* meta = server.map().meta(to_node_pos(inv.pos), create);
            return meta ? &meta->lists : nullptr;
        }
        case Owner::detached: return server.detached().lists(inv.name);
    }
    return nullptr;
}

// Null when either the inventory or the list is missing; neither is created.
InventoryList* resolve_list(Server& server, const platform::Inventory& inv, std::string_view list) {
    InventoryLists* lists = resolve_inventory(server, inv, false);
    if (!lists) return nullptr;
    auto it = lists->find(list);
    return it == lists->end() ? nullptr : &it->second;
}

namespace {

// Set while a player's craft preview is being refreshed, so a change made meanwhile does not
// start another refresh.
struct CraftPreviewRefresh {
    bool running = false;
};

class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

// A node's block is marked dirty, a player's craft preview is refreshed, and a detached inventory
// needs neither.
void inventory_changed(Server& server, const platform::Inventory& inv) {
    if (inv.owner == platform::Inventory::Owner::node) server.map().mark_dirty(to_node_pos(inv.pos));
    if (inv.owner != platform::Inventory::Owner::player) return;
    auto& refresh = server.module_table<CraftPreviewRefresh>();
    PlayerRecord* player = server.objects().player_by_name(inv.name);
    // Tested before the guard is made, since a nested guard would lower the flag during the outer
    // refresh.
    if (!player || refresh.running) return;
    const RunningFlag running(refresh.running);
    refresh_craft_preview(server, *player);
}

} // namespace engine
