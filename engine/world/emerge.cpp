#include "engine/world/emerge.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/world/active_area.hpp"

namespace engine {

bool emerge_area(Server& server, const platform::Position& a, const platform::Position& b) {
    const auto finite = [](const platform::Position& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    if (!finite(a) || !finite(b)) return false;
    const NodePos lo{clamp_to_world(std::min(a.x, b.x)), clamp_to_world(std::min(a.y, b.y)),
                     clamp_to_world(std::min(a.z, b.z))};
    const NodePos hi{clamp_to_world(std::max(a.x, b.x)), clamp_to_world(std::max(a.y, b.y)),
                     clamp_to_world(std::max(a.z, b.z))};
    const BlockPos first = block_containing(lo), last = block_containing(hi);
    const std::int64_t blocks = std::int64_t{last.x - first.x + 1} * (last.y - first.y + 1) * (last.z - first.z + 1);
    if (blocks > max_emerge_blocks) return false;

    Map& map = server.map();
    for (int z = first.z; z <= last.z; ++z)
        for (int y = first.y; y <= last.y; ++y)
            for (int x = first.x; x <= last.x; ++x) {
                const BlockPos bp{x, y, z};
                if (map.emerge_block(bp)) server.active_area().keep(bp);
            }
    return true;
}

} // namespace engine
