// Gathering a row and pushing it one node, with the updates of the moved row.
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

using platform::NodeRecord;
using platform::Position;
using platform::Vector;

std::optional<MvpsStack> mvps_get_stack(const Position& pos, const Vector& dir, int maximum) {
    MvpsStack stack;
    Position at = pos;
    for (;;) {
        auto node = platform::read_node_if_loaded(at);
        if (!node || node->name == "ignore") return std::nullopt;
        if (mvps_is_free(*node)) return stack;
        if (static_cast<int>(stack.size()) >= maximum) return std::nullopt;  // longer than the maximum
        stack.push_back({std::move(*node), at, {}});
        at = at + dir;
    }
}

std::optional<MvpsPushed> mvps_push(const Position& pos, const Vector& dir, int maximum) {
    auto gathered = mvps_get_stack(pos, dir, maximum);
    if (!gathered) return std::nullopt;
    MvpsStack& stack = *gathered;
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (is_mvps_stopper(stack[i].node, dir, stack, i + 1)) return std::nullopt;

    for (auto& record : stack) {
        record.meta = platform::export_meta(platform::node_meta(record.pos));
        platform::clear_node(record.pos);
    }
    for (const auto& record : stack) {
        on_dignode(record.pos, record.node);
        update_autoconnect(record.pos);
    }
    for (const auto& record : stack) {
        const Position to = record.pos + dir;
        platform::write_node(to, record.node);
        platform::import_meta(platform::node_meta(to), record.meta);
    }

    MvpsPushed pushed{stack, stack};
    MovedNodes moved;
    moved.reserve(stack.size());
    for (auto& record : pushed.stack) {
        const Position to = record.pos + dir;
        moved.push_back({to, record.pos, record.node, record.meta});
        record.pos = to;
    }
    for (const auto& callback : mvps_registries().on_move) callback(moved);
    return pushed;
}

void mvps_process_stack(const MvpsStack& stack) {
    for (const auto& record : stack) {
        platform::update_nodes_around(record.pos);
        on_placenode(record.pos, platform::read_node(record.pos));
        update_autoconnect(record.pos);
    }
}

} // namespace mods::zintra
