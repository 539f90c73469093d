/*
 * Turns an inventory handle into the live lists of its owner, a player, a node or a detached
 * inventory, and builds list lookup and adding on that. The pointers lead to the stored lists
 * themselves, so a caller changes them in place and must then report the change through
 * inventory_changed.
 */
#include "engine/world/inventory_access.hpp"

#include <utility>

#include "engine/core/server.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/inventory/list_ops.hpp"
#include "engine/inventory/stack_rules.hpp"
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
            // `create` matters only here; the other owners are looked up and never made.
            NodeMetaData* meta = server.map().meta(to_node_pos(inv.pos), create);
            return meta ? &meta->lists : nullptr;
        }
        case Owner::detached: return server.detached().lists(inv.name);
    }
    return nullptr;
}

InventoryList* resolve_list(Server& server, const platform::Inventory& inv, std::string_view list) {
    // Passing false keeps a mere lookup from giving a node an empty metadata store.
    InventoryLists* lists = resolve_inventory(server, inv, false);
    if (!lists) return nullptr;
    auto it = lists->find(list);
    return it == lists->end() ? nullptr : &it->second;
}

void inventory_changed(Server& server, const platform::Inventory& inv) {
    // Detached inventories match neither line, so nothing is reported for them.
    if (inv.owner == platform::Inventory::Owner::node) server.map().mark_dirty(to_node_pos(inv.pos));
    if (inv.owner == platform::Inventory::Owner::player) server.player_lists_changed(inv.name);
}

std::optional<platform::Inventory> player_inventory(Server& server, platform::ObjectHandle player) {
    const PlayerRecord* record = server.objects().online_player(player);
    if (!record) return std::nullopt;
    return platform::Inventory{platform::Inventory::Owner::player, record->name, {}};
}

platform::StackValue add_to_list(Server& server, const platform::Inventory& inv, std::string_view list,
                                 const platform::StackValue& stack) {
    platform::StackValue given = resolved(server.registry(), stack);
    // An empty stack answers empty even when the list does not exist.
    if (given.empty()) return {};
    InventoryList* found = resolve_list(server, inv, list);
    if (!found) return given;
    // Taken now because `given` is moved from below. If 30 go in and 10 come back, the counts
    // differ and the change is reported; if all 30 come back, nothing was changed.
    const int before = given.count;
    const int max = max_stack_of(server.registry(), given.name);
    platform::StackValue left = add_stack(*found, std::move(given), max);
    if (left.count != before) inventory_changed(server, inv);
    return left;
}

}  // namespace engine
