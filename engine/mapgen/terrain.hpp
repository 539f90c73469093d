#pragma once
// The engine's terrain generator: hills, plains, beaches, seas, deserts and trees for one
// map chunk, deterministic from the world seed.
#include <cstdint>
#include <vector>

#include "engine/mapgen/chunk_area.hpp"
#include "engine/mapgen/terrain_roles.hpp"
#include "platform/world_records.hpp"

namespace engine::mapgen {

// The seed of one chunk, passed to the chunk passes and to the chunk's own draws.
std::uint64_t chunk_seed(std::uint64_t world_seed, NodePos chunk_min);

// Fills content and param2 with the chunk's ChunkArea::volume nodes in the area's index
// order (x fastest, then y, then z). Sea water stands up to height 1.
void generate_terrain(std::uint64_t world_seed, const ChunkArea& area, const TerrainRoles& roles,
                      std::vector<platform::ContentId>& content, std::vector<std::uint8_t>& param2);

}  // namespace engine::mapgen
