// Pulling nodes towards a mover: the single node of a piston and the row behind a sticky mover.
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::NodeRecord;
using platform::Position;
using platform::Vector;

namespace {

bool loaded(const std::optional<NodeRecord>& node) { return node && node->name != "ignore"; }

bool not_liquid(const NodeRecord& node) {
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    return !def || def->liquid_kind == "none";
}

void run_move_callbacks(const MovedNodes& moved) {
    for (const auto& callback : mvps_registries().on_move) callback(moved);
}

}  // namespace

std::vector<MvpsPulled> mvps_pull_single(const Position& pos, const Vector& dir) {
    const Position from = pos + dir;
    const NodeRecord node = platform::read_node(from);
    // Neither end may lie in an area that is not loaded.
    if (node.name != "ignore" && loaded(platform::read_node_if_loaded(pos)) && not_liquid(node) &&
        !is_mvps_stopper(node, Vector{} - dir, MvpsStack{{node, from, {}}}, 1)) {
        auto meta = platform::export_meta(platform::node_meta(from));
        platform::clear_node(from);
        platform::write_node(pos, node);
        platform::import_meta(platform::node_meta(pos), meta);
        platform::update_nodes_around(from);
        platform::update_nodes_around(pos);
        on_dignode(from, node);
        update_autoconnect(from);
        run_move_callbacks({{pos, from, node, std::make_shared<const platform::NodeMetaSnapshot>(std::move(meta))}});
    }
    return {{from, {"air", 0, 0}}, {pos, node}};
}

void mvps_pull_all(const Position& pos, const Vector& direction) {
    const Position behind = pos - direction;
    const auto first = platform::read_node_if_loaded(behind);
    if (!loaded(first) || !mvps_is_free(*first)) return;
    // The whole solid row behind, stoppers included, up to the first free or unloaded node: the
    // loaded map bounds it. Each node is read as its turn comes, since the updates of an earlier
    // target may have taken it away.
    MovedNodes moved;
    Position target = behind;
    Position source = behind - direction;
    NodeRecord last;
    for (auto node = platform::read_node_if_loaded(source); loaded(node) && !mvps_is_free(*node);
         node = platform::read_node_if_loaded(source)) {
        auto meta = platform::export_meta(platform::node_meta(source));
        platform::write_node(target, *node);
        platform::import_meta(platform::node_meta(target), meta);
        moved.push_back({target, source, *node, std::make_shared<const platform::NodeMetaSnapshot>(std::move(meta))});
        platform::update_nodes_around(target);
        last = std::move(*node);
        target = source;
        source = source - direction;
    }
    if (moved.empty()) return;
    platform::clear_node(target);
    on_dignode(target, last);
    update_autoconnect(target);
    run_move_callbacks(moved);
}

}  // namespace mods::zintra
