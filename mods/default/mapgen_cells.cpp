/*
 * Tells the plant passes where a column's ground lies and whether a node may be overwritten.
 */
#include "mods/default/mapgen_cells.hpp"

#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::mapgen_cells {

namespace {
// Both ends are searched, so an empty column costs 31 reads.
constexpr int ground_search_top = 30;
constexpr int ground_search_bottom = 0;
}  // namespace

std::optional<Ground> find_ground(int x, int z) {
    for (int y = ground_search_top; y >= ground_search_bottom; --y) {
        platform::NodeRecord node = platform::read_node({double(x), double(y), double(z)});
        // Water or leaves count as ground too, so callers check the name.
        if (node.name != "air") return Ground{std::move(node.name), y};
    }
    return std::nullopt;
}

bool is_replaceable(const platform::Position& pos) {
    const platform::NodeDef* def = platform::lookup_node_def(platform::read_node(pos).name);
    // A node without a definition counts as not replaceable.
    return def && def->replaceable;
}

}  // namespace mods::mapgen_cells
