#pragma once
// Trees written into a chunk from the columns around it, so that crowns that cross a chunk
// border are whole on both sides.
#include <cstdint>
#include <vector>

#include "engine/mapgen/chunk_area.hpp"
#include "engine/mapgen/terrain_roles.hpp"
#include "engine/mapgen/terrain_shape.hpp"

namespace engine::mapgen {

// Widest reach of a crown from its trunk.
inline constexpr int tree_reach = 3;

// columns covers the chunk widened by tree_reach on each side, x fastest.
void place_trees(std::uint64_t world_seed, const ChunkArea& area, const std::vector<Column>& columns,
                 const TerrainRoles& roles, std::vector<platform::ContentId>& content);

}  // namespace engine::mapgen
