/*
 * Loads a box of map blocks in two phases. First the corners are checked, clamped and ordered, the
 * blocks that would come in are counted, and the active area is asked to make room for them. Only
 * then is each block loaded and handed to the active area to keep, so a refusal leaves no block of
 * the box loaded by this call.
 */
#include "engine/world/emerge.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/mapgen/chunk_area.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/world/active_area.hpp"

namespace engine {

namespace {

// Blocks the box may bring in: generation makes whole chunks, so every block not loaded of
// each chunk the box touches counts. `limit` stops the count early.
std::int64_t blocks_coming(Map& map, const NodePos& lo, const NodePos& hi, std::int64_t limit) {
    using mapgen::ChunkArea;
    // Both ends are minimum corners of chunks, so steps of one chunk side visit each touched chunk
    // once.
    const mapgen::NodePos first = ChunkArea::containing({lo.x, lo.y, lo.z}).min();
    const mapgen::NodePos last = ChunkArea::containing({hi.x, hi.y, hi.z}).min();
    std::int64_t coming = 0;
    for (int z = first.z; z <= last.z; z += ChunkArea::side)
        for (int y = first.y; y <= last.y; y += ChunkArea::side)
            for (int x = first.x; x <= last.x; x += ChunkArea::side) {
                for (const BlockPos& bp : mapgen::chunk_blocks(ChunkArea::containing({x, y, z})))
                    coming += map.block(bp) == nullptr;
                // Checked after a whole chunk, so the result can pass the limit by part of a
                // chunk; it is then a count so far, not the total.
                if (coming > limit) return coming;
            }
    return coming;
}

}  // namespace

EmergeResult emerge_area(Server& server, const platform::Position& a, const platform::Position& b) {
    const auto finite = [](const platform::Position& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    // This has to come before min and max: with a NaN their result depends on the order of the
    // arguments.
    if (!finite(a) || !finite(b)) return {"a corner of the box is not a finite position", {}};
    const NodePos lo{clamp_to_world(std::min(a.x, b.x)), clamp_to_world(std::min(a.y, b.y)),
                     clamp_to_world(std::min(a.z, b.z))};
    const NodePos hi{clamp_to_world(std::max(a.x, b.x)), clamp_to_world(std::max(a.y, b.y)),
                     clamp_to_world(std::max(a.z, b.z))};
    const BlockPos first = block_containing(lo), last = block_containing(hi);
    // Both ends are inclusive, hence the + 1: blocks 0 to 2, 0 to 0 and 0 to 1 give 3 * 1 * 2 = 6.
    // The first factor is 64-bit, so the whole product is too.
    const std::int64_t blocks = std::int64_t{last.x - first.x + 1} * (last.y - first.y + 1) * (last.z - first.z + 1);
    if (blocks > max_emerge_blocks)
        return {"the box spans " + std::to_string(blocks) + " blocks; at most " + std::to_string(max_emerge_blocks) +
                    " load at once",
                {}};

    Map& map = server.map();
    const std::int64_t coming = blocks_coming(map, lo, hi, ActiveArea::max_held_blocks);
    if (!server.active_area().make_room(coming, first, last))
        return {"the map chunks of the box would load " + std::to_string(coming) + " blocks; at most " +
                    std::to_string(ActiveArea::max_held_blocks) +
                    " stay loaded with no player near (and without storage none can be released)",
                {}};

    EmergeResult result;
    for (int z = first.z; z <= last.z; ++z)
        for (int y = first.y; y <= last.y; ++y)
            for (int x = first.x; x <= last.x; ++x) {
                const BlockPos bp{x, y, z};
                // A block that cannot be read is only noted, and the rest of the box still loads.
                if (map.emerge_block(bp)) server.active_area().keep(bp);
                else result.unreadable.push_back(bp);
            }
    return result;
}

}  // namespace engine
