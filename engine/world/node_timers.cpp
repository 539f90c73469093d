#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

struct DueTimer {
    BlockPos block;
    std::uint16_t index = 0;
    NodeTimer fired;  // the timer as it ran out
};

bool same_timer(const NodeTimer& a, const NodeTimer& b) { return a.timeout == b.timeout && a.elapsed == b.elapsed; }

// Advances every loaded timer and lists those that ran out, in block order, then node order.
std::vector<DueTimer> advance_timers(Map& map, double dtime) {
    std::vector<DueTimer> due;
    for (BlockPos bp : map.blocks_with_timers()) {
        MapBlock* block = map.block(bp);
        if (!block || block->timers.empty()) continue;
        const std::size_t first = due.size();
        for (auto& [index, timer] : block->timers) {
            timer.elapsed += dtime;
            if (timer.elapsed >= timer.timeout) due.push_back({bp, index, timer});
        }
        // The elapsed time is stored, so a restart neither restarts nor loses the count; the
        // periodic save writes blocks changed in nothing else only now and then.
        block->timers_advanced = true;
        std::sort(due.begin() + static_cast<std::ptrdiff_t>(first), due.end(),
                  [](const DueTimer& a, const DueTimer& b) { return a.index < b.index; });
    }
    return due;
}

// The timer still standing at the due node, as it was when it ran out; nullptr when an
// earlier callback removed or restarted it.
NodeTimer* unchanged_timer(MapBlock* block, const DueTimer& d) {
    if (!block) return nullptr;
    auto it = block->timers.find(d.index);
    return it != block->timers.end() && same_timer(it->second, d.fired) ? &it->second : nullptr;
}

void fire(Server& server, const DueTimer& d) {
    Map& map = server.map();
    MapBlock* block = map.block(d.block);
    if (!unchanged_timer(block, d)) return;
    const platform::ContentId content = block->content[d.index];
    // Copied: the callback may redefine its own node type.
    const auto on_timer = server.registry().node_def(content).on_timer;
    bool again = false;
    if (on_timer) {
        const platform::Position at = to_position(block_origin(d.block) + offset_of_index(d.index));
        server.guarded("node timer", [&] { again = on_timer(at, d.fired.elapsed); });
        block = map.block(d.block);
    }
    // A timer the callback started anew stays as it set it; so does a removed one.
    NodeTimer* timer = unchanged_timer(block, d);
    if (!timer) return;
    if (again && block->content[d.index] == content) *timer = NodeTimer{d.fired.timeout, 0};
    else block->timers.erase(d.index);
    block->dirty = true;
}

}  // namespace

void run_node_timers(Server& server, double dtime) {
    if (!(dtime > 0)) return;
    for (const DueTimer& d : advance_timers(server.map(), dtime)) fire(server, d);
}

}  // namespace engine
