/*
 * Copies a node's fields and inventory lists out to a free-standing snapshot and back. Both ways
 * first turn the position into a node and quietly stop when it lies outside the world.
 */
#include "engine/map/node_meta_snapshot.hpp"

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"

namespace engine {

platform::NodeMetaSnapshot export_node_meta(Server& server, const platform::Position& pos) {
    platform::NodeMetaSnapshot snapshot;
    auto p = world_node_pos(pos);
    if (!p) return snapshot;
    const NodeMetaData* data = server.map().meta(*p, false);
    if (!data) return snapshot;
    snapshot.fields.insert(data->fields.begin(), data->fields.end());
    snapshot.lists.insert(data->lists.begin(), data->lists.end());
    return snapshot;
}

void import_node_meta(Server& server, const platform::Position& pos, const platform::NodeMetaSnapshot& snapshot) {
    auto p = world_node_pos(pos);
    if (!p) return;
    auto& map = server.map();
    if (!map.is_loaded(*p)) return;
    if (snapshot.empty()) {
        map.erase_meta(*p);
        return;
    }
    // The load check above means a created entry cannot be nullptr here.
    NodeMetaData* data = map.meta(*p, true);
    data->fields.clear();
    data->lists.clear();
    for (const auto& [key, value] : snapshot.fields)
        if (!value.empty()) data->fields.emplace(key, value);
    data->lists.insert(snapshot.lists.begin(), snapshot.lists.end());
    // Fields with empty text were skipped, so a snapshot holding only those leaves an empty entry,
    // which is removed again.
    map.drop_meta_if_empty(*p);
    map.mark_dirty(*p);
}

}  // namespace engine
