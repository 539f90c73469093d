// Reads of nodes by content id, for the game's hot paths that would otherwise read names.
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace platform {

std::optional<NodeIds> read_node_ids(const Position& pos) {
    auto p = engine::world_node_pos(pos);
    if (!p) return std::nullopt;
    const engine::MapBlock* block = engine::active().map().block_at(*p);
    if (!block) return std::nullopt;
    const int i = engine::local_index(*p);
    return NodeIds{block->content[i], block->param1[i], block->param2[i]};
}

const NodeDef& node_def_of_content(ContentId id) { return engine::active().registry().node_def(id); }

}  // namespace platform
