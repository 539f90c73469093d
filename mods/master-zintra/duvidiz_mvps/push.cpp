// Gathering a row and pushing it one node, with the updates of the moved row.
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

bool has_removal_callbacks(const std::string& name) {
    const platform::NodeDef* def = platform::lookup_node_def(name);
    return def && (def->on_removing || def->on_removed);
}

// Clears the row's positions and writes every node one further, one node at a time.
void move_row_by_node(const MvpsStack& stack, const Vector& dir) {
    for (const auto& record : stack) platform::clear_node(record.pos);
    for (const auto& record : stack) {
        on_dignode(record.pos, record.node);
        update_autoconnect(record.pos);
    }
    for (const auto& record : stack) {
        const Position to = record.pos + dir;
        platform::write_node(to, record.node);
        platform::import_meta(platform::node_meta(to), *record.meta);
    }
}

// The same move as one region commit, which lights the changed cells together; then the dig
// service and wire updates at the former positions, and each node's creation callback before
// its metadata comes back. Gives false, with nothing changed, where the row needs the
// per-node path: a node or the overwritten free node with removal callbacks, or a name the
// engine cannot number.
bool move_row_in_region(const MvpsStack& stack, const Vector& dir) {
    const Position end = stack.back().pos + dir;
    if (has_removal_callbacks(platform::read_node(end).name)) return false;
    const platform::ContentId ignore = platform::node_content_id("ignore");
    struct Kind {
        platform::ContentId id;
        const platform::NodeDef* def;
    };
    std::vector<Kind> kinds;
    kinds.reserve(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const std::string& name = stack[i].node.name;
        if (i > 0 && name == stack[i - 1].node.name) {
            kinds.push_back(kinds.back());
            continue;
        }
        const Kind kind{platform::node_content_id(name), platform::lookup_node_def(name)};
        if (kind.id == ignore || (kind.def && (kind.def->on_removing || kind.def->on_removed))) return false;
        kinds.push_back(kind);
    }

    platform::VoxelBuffer buffer = platform::open_voxel_buffer();
    platform::load_region(buffer, stack.front().pos, end);
    if (!buffer.loaded) return false;
    const platform::BoxIndexer area = platform::make_voxel_area(buffer.min_edge, buffer.max_edge);
    const auto cell = [&](const Position& p) {
        return platform::area_index(area, std::int64_t(p.x), std::int64_t(p.y), std::int64_t(p.z));
    };
    platform::ContentList staged(std::vector<platform::ContentId>(buffer.content.raw().size(), ignore));
    staged[cell(stack.front().pos)] = platform::node_content_id("air");
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const auto at = cell(stack[i].pos + dir);
        staged[at] = kinds[i].id;
        buffer.param1[static_cast<std::size_t>(at - 1)] = stack[i].node.param1;
        buffer.param2[static_cast<std::size_t>(at - 1)] = stack[i].node.param2;
    }
    platform::set_content_ids(buffer, std::move(staged));
    platform::commit_region_nodes(buffer);

    for (const auto& record : stack) {
        on_dignode(record.pos, record.node);
        update_autoconnect(record.pos);
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const Position to = stack[i].pos + dir;
        if (kinds[i].def && kinds[i].def->on_created) kinds[i].def->on_created(to);
        platform::import_meta(platform::node_meta(to), *stack[i].meta);
    }
    return true;
}

}  // namespace

std::optional<MvpsStack> mvps_get_stack(const Position& pos, const Vector& dir, int maximum) {
    MvpsStack stack;
    Position at = pos;
    for (;;) {
        auto node = platform::read_node_if_loaded(at);
        if (!node || node->name == "ignore") return std::nullopt;
        // Rows are mostly of few kinds: the node before was solid, so the same name is too.
        const bool same_as_before = !stack.empty() && stack.back().node.name == node->name;
        if (!same_as_before && mvps_is_free(*node)) return stack;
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

    for (auto& record : stack)
        record.meta =
            std::make_shared<const platform::NodeMetaSnapshot>(platform::export_meta(platform::node_meta(record.pos)));
    if (!stack.empty() && !move_row_in_region(stack, dir)) move_row_by_node(stack, dir);

    MvpsPushed pushed{std::move(stack), {}};
    pushed.former = pushed.stack;
    MovedNodes moved;
    moved.reserve(pushed.stack.size());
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

}  // namespace mods::zintra
