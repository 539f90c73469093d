#include "engine/map/node_access.hpp"

#include <cstdint>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"

namespace engine {

namespace {

using platform::NodeName;
using platform::NodeRecord;
using platform::Position;

NodeRecord record_of(Registry& registry, const MapBlock& block, int index) {
    return {registry.node_name(block.content[index]), block.param1[index], block.param2[index]};
}

// Writes the node into its block: the node's metadata and timer go, and light follows.
void store_node(Map& map, MapBlock& block, const NodePos& p, int i, const NodeRecord& node,
                platform::ContentId new_id) {
    const auto index = static_cast<std::uint16_t>(i);
    if (!block.meta.empty()) block.meta.erase(index);
    if (!block.timers.empty()) block.timers.erase(index);
    map.write_cell(block, i, p, {new_id, node.param1, node.param2});
}

void run_on_created(Registry& registry, platform::ContentId id, const NodePos& p) {
    if (const auto& on_created = registry.node_def(id).on_created) {
        const auto callback = on_created;  // the callback may redefine the node
        callback(to_position(p));
    }
}

// Replaces the node at a loaded position, running the old type's removal callbacks and,
// when `run_created`, the new type's creation callback. The node's metadata and timer go.
// False when nothing was stored: not loaded, an empty name or "ignore", or the block unloaded by a callback.
bool replace_node(Server& server, const NodePos& p, const NodeRecord& node, bool run_created) {
    auto& map = server.map();
    auto& registry = server.registry();
    MapBlock* block = map.block_at(p);
    if (!block || node.name.empty()) return false;
    const platform::ContentId new_id = registry.content_id(node.name);
    if (new_id == content_ignore) return false;  // "ignore" means unloaded space; never stored
    const int i = local_index(p);

    const platform::NodeDef& old_def = registry.node_def(block->content[i]);
    if (!old_def.on_removing && !old_def.on_removed) {
        store_node(map, *block, p, i, node, new_id);
        if (run_created) run_on_created(registry, new_id, p);
        return true;
    }

    const Position at = to_position(p);
    const NodeRecord old_record = record_of(registry, *block, i);
    const auto on_removed = old_def.on_removed;
    if (auto on_removing = old_def.on_removing) {
        on_removing(at);
        block = map.block_at(p);  // the callback may have changed the map
        if (!block) return false;
    }
    store_node(map, *block, p, i, node, new_id);
    if (on_removed) on_removed(at, old_record);
    if (run_created) run_on_created(registry, new_id, p);
    return true;
}

}  // namespace

NodeRecord read_node(Server& server, const Position& pos) {
    if (auto p = world_node_pos(pos)) {
        if (const MapBlock* block = server.map().block_at(*p))
            return record_of(server.registry(), *block, local_index(*p));
    }
    return {NodeName::ignore(), 0, 0};
}

std::optional<NodeRecord> read_node_if_loaded(Server& server, const Position& pos) {
    auto p = world_node_pos(pos);
    if (!p) return std::nullopt;
    const MapBlock* block = server.map().block_at(*p);
    if (!block) return std::nullopt;
    return record_of(server.registry(), *block, local_index(*p));
}

bool write_node(Server& server, const Position& pos, const NodeRecord& node) {
    const auto p = world_node_pos(pos);
    return p && replace_node(server, *p, node, true);
}

void clear_node(Server& server, const Position& pos) {
    if (auto p = world_node_pos(pos)) replace_node(server, *p, NodeRecord{NodeName::air(), 0, 0}, false);
}

}  // namespace engine
