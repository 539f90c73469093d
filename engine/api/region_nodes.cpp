// Bulk writes of whole nodes through a VoxelBuffer, and the metadata found in a box.
#include <algorithm>

#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/light/light_state.hpp"
#include "engine/map/map.hpp"
#include "engine/map/region_commit.hpp"
#include "engine/world/liquid_flow.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace platform {

// Commits the buffer's nodes with their light, queues the region for liquids, then goes over each
// loaded block to store param2 and param1 and to drop the metadata and timers of the nodes
// written.
void commit_region_nodes(VoxelBuffer& buffer) {
    auto& server = engine::active();
    const engine::RegionLayout l = engine::RegionLayout::of(buffer);
    // The loops below index the buffer's arrays by offsets computed from the layout, so an
    // inconsistent buffer has to be turned away before anything is written.
    if (!engine::buffer_is_consistent(buffer, l)) return;
    // Staged ids are read with the same offsets as content, so both must have the same size. If
    // they differ, the staged ids are discarded and the map stays as it was.
    if (buffer.staged && buffer.staged->size() != buffer.content.size()) {
        buffer.staged.reset();
        return;
    }
    // Runs before the loops, so the param1 they store for nodes that block light comes after the
    // light has been worked out.
    engine::commit_region_lit(server, buffer);
    engine::queue_region_written(server, buffer);

    // Chosen after the commit: the staged ids if the buffer has them at this point, otherwise the
    // plain content.
    const auto& ids = buffer.staged ? buffer.staged->raw() : buffer.content.raw();
    const engine::LightTraits& traits = engine::light_state(server).traits;
    engine::Map& map = server.map();
    for (int bz = l.lo.z; bz <= l.hi.z; ++bz)
        for (int by = l.lo.y; by <= l.hi.y; ++by)
            for (int bx = l.lo.x; bx <= l.hi.x; ++bx) {
                engine::MapBlock* block = map.block({bx, by, bz});
                // A block that is not in the map is passed over; the rest of the region is still
                // written.
                if (!block) continue;
                const std::int64_t base = l.block_offset({bx, by, bz});
                bool changed = false;
                // Nodes are visited in rows along x, so the buffer offset and the block index are
                // each worked out once per row and then just have x added.
                for (int z = 0; z < engine::block_size; ++z)
                    for (int y = 0; y < engine::block_size; ++y) {
                        const std::int64_t at = base + l.row_offset(y, z);
                        const int start = engine::row_start(y, z);
                        for (int x = 0; x < engine::block_size; ++x) {
                            const ContentId id = ids[static_cast<std::size_t>(at + x)];
                            // Ignored nodes were not written, so their param values, metadata and
                            // timers must survive as well.
                            if (id == engine::content_ignore) continue;
                            const int i = start + x;
                            const std::uint8_t p2 = buffer.param2[static_cast<std::size_t>(at + x)];
                            // Writes only on a difference, so a block whose nodes already match is
                            // not marked as changed by this.
                            if (block->param2[i] != p2) block->param2[i] = p2, changed = true;
                            // Where light passes, param1 is left as the map has it after the lit
                            // commit. Where it does not, the buffer's own param1 is stored.
                            if (!traits.lets_light(id)) {
                                const std::uint8_t p1 = buffer.param1[static_cast<std::size_t>(at + x)];
                                if (block->param1[i] != p1) block->param1[i] = p1, changed = true;
                            }
                            // Most of the work for a block without metadata and timers ends here,
                            // which spares two lookups per node.
                            if (block->meta.empty() && block->timers.empty()) continue;
                            const auto index = static_cast<std::uint16_t>(i);
                            // Metadata and timer go for each node written, even if its id is the
                            // same as before. erase returns the number removed, so changed is set
                            // only if there was something to lose.
                            changed |= block->meta.erase(index) != 0;
                            changed |= block->timers.erase(index) != 0;
                        }
                    }
                // Covers the changes made by this loop alone, so a block it left untouched is not
                // marked here.
                if (changed) block->dirty = true;
            }
}

// Lists the nodes with metadata in the box between two corners, both included. The corners may
// come in any order, and blocks absent from the map contribute nothing.
std::vector<Position> find_meta_in_box(const Position& a, const Position& b) {
    auto& map = engine::active().map();
    // Sorts each axis on its own and then limits it to the world: x of 5 and -3 gives lo.x -3 and
    // hi.x 5.
    const engine::NodePos lo{engine::clamp_to_world(std::min(a.x, b.x)), engine::clamp_to_world(std::min(a.y, b.y)),
                             engine::clamp_to_world(std::min(a.z, b.z))};
    const engine::NodePos hi{engine::clamp_to_world(std::max(a.x, b.x)), engine::clamp_to_world(std::max(a.y, b.y)),
                             engine::clamp_to_world(std::max(a.z, b.z))};
    // Walking the blocks and their metadata, not each node of the box, keeps a large box with
    // little metadata cheap.
    const engine::BlockPos blo = engine::block_containing(lo), bhi = engine::block_containing(hi);
    std::vector<Position> found;
    for (int bz = blo.z; bz <= bhi.z; ++bz)
        for (int by = blo.y; by <= bhi.y; ++by)
            for (int bx = blo.x; bx <= bhi.x; ++bx) {
                const engine::MapBlock* block = map.block({bx, by, bz});
                if (!block || block->meta.empty()) continue;
                const engine::NodePos origin = engine::block_origin({bx, by, bz});
                for (const auto& [index, data] : block->meta) {
                    // A metadata entry can exist without holding anything; such a node is not
                    // reported.
                    if (data.empty()) continue;
                    const engine::NodePos p = origin + engine::offset_of_index(index);
                    // Blocks at the edge reach beyond the box, so each node is tested. For a box
                    // from x 5 to 9, an entry at x 3 may sit in the same block and must be left
                    // out.
                    if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || p.z < lo.z || p.z > hi.z) continue;
                    found.push_back(engine::to_position(p));
                }
            }
    // Ordered by block, z outermost and x innermost, and within a block by its container of
    // metadata, so the list is not sorted by position overall.
    return found;
}

}  // namespace platform
