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

} // namespace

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

void mvps_pull_all(const Position& pos, const Vector& direction, int maximum) {
    const Position behind = pos - direction;
    const auto first = platform::read_node_if_loaded(behind);
    if (!loaded(first) || !mvps_is_free(*first)) return;
    const Vector back = Vector{} - direction;
    // The row behind, tested as a push of it would be.
    const auto row = mvps_get_stack(behind + back, back, maximum);
    if (!row || row->empty()) return;
    for (std::size_t i = 0; i < row->size(); ++i)
        if (is_mvps_stopper((*row)[i].node, direction, *row, i + 1)) return;

    MovedNodes moved;
    moved.reserve(row->size());
    Position target = behind;
    NodeRecord last;
    for (const auto& record : *row) {
        // Read again: the updates of an earlier target may have taken this node away.
        auto node = platform::read_node_if_loaded(record.pos);
        if (!loaded(node) || mvps_is_free(*node)) break;
        auto meta = platform::export_meta(platform::node_meta(record.pos));
        platform::write_node(target, *node);
        platform::import_meta(platform::node_meta(target), meta);
        moved.push_back({target, record.pos, *node, std::make_shared<const platform::NodeMetaSnapshot>(std::move(meta))});
        platform::update_nodes_around(target);
        last = std::move(*node);
        target = record.pos;
    }
    if (moved.empty()) return;
    platform::clear_node(target);
    on_dignode(target, last);
    update_autoconnect(target);
    run_move_callbacks(moved);
}

} // namespace mods::zintra
