/*
 * Settles nodes that lost their support by working through a queue of positions kept per server. A
 * position whose node falls or is dug puts its six neighbours in the queue, so a collapse spreads
 * step by step without recursion. Calls from callbacks only add to the queue and leave the work to
 * the loop already running.
 */
#include "engine/world/node_updates.hpp"

#include <deque>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/falling_node.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

namespace {

// Bounds one cascade (a collapsing sand hill); what is left waits for the next update.
constexpr int max_changes = 4096;

constexpr NodePos neighbours[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

struct NodeUpdates {
    std::deque<NodePos> queue;
    bool running = false;
};

bool holds_up(Server& server, const NodePos& p) {
    const platform::ContentId id = server.map().content_at(p);
    return id == content_ignore || server.registry().node_def(id).walkable;
}

// Acts on one node; true when it left its cell.
bool settle(Server& server, const NodePos& p) {
    const auto cell = server.map().cell(p);
    if (!cell || cell->content == content_air) return false;
    Registry& registry = server.registry();
    // Comes first, so a node in both groups is treated as a falling one.
    if (registry.in_group(cell->content, "falling_node")) {
        if (holds_up(server, p - NodePos{0, 1, 0})) return false;
        return static_cast<bool>(start_falling(server, p));
    }
    if (registry.in_group(cell->content, "attached_node")) {
        const bool wallmounted = registry.node_def(cell->content).param2_mode == "wallmounted";
        if (holds_up(server, attached_support(p, wallmounted, cell->param2))) return false;
        server.dig_as_world(to_position(p));
        // The dig may leave the node standing, so the cell is read again; the same content counts
        // as not moved and its neighbours are not queued.
        const auto after = server.map().cell(p);
        return !after || after->content != cell->content;
    }
    return false;
}

void enqueue_around(NodeUpdates& updates, const NodePos& p) {
    updates.queue.push_back(p);
    for (const NodePos& d : neighbours) updates.queue.push_back(p + d);
}

}  // namespace

// The low three bits of param2 choose the side, so 10 acts as 2 and gives +x. The directions for 0
// to 5 match the order of the wallmounted box lists in node_shapes.cpp.
NodePos attached_support(const NodePos& pos, bool wallmounted, int param2) {
    if (!wallmounted) return pos - NodePos{0, 1, 0};
    switch (param2 & 7) {
        case 0: return pos + NodePos{0, 1, 0};
        case 2: return pos + NodePos{1, 0, 0};
        case 3: return pos + NodePos{-1, 0, 0};
        case 4: return pos + NodePos{0, 0, 1};
        case 5: return pos + NodePos{0, 0, -1};
        default: return pos - NodePos{0, 1, 0};
    }
}

void update_nodes_around(Server& server, const platform::Position& pos) {
    if (auto p = world_node_pos(pos)) update_nodes_around(server, *p);
}

void update_nodes_around(Server& server, const NodePos& pos) {
    auto& updates = server.module_table<NodeUpdates>();
    enqueue_around(updates, pos);
    // The positions are queued before this test, so a nested call loses nothing by returning here.
    if (updates.running) return;
    updates.running = true;
    // Counts nodes that moved, not positions tested.
    int changes = 0;
    while (!updates.queue.empty() && changes < max_changes) {
        // Copied before the pop, which destroys the element.
        const NodePos p = updates.queue.front();
        updates.queue.pop_front();
        // Stays false if settle does not finish, so the cell then counts as unmoved.
        bool moved = false;
        server.guarded("node update", [&] { moved = settle(server, p); });
        if (moved) {
            ++changes;
            for (const NodePos& d : neighbours) updates.queue.push_back(p + d);
        }
    }
    updates.queue.clear();
    updates.running = false;
}

}  // namespace engine
