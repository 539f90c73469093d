#pragma once
// Bulk copies between the map and a VoxelBuffer, and the buffer's light.
//
// A buffer always holds whole blocks: the box asked for is widened to block borders.
// Cells of blocks that are not loaded read content_ignore. Light lives in param1 as
// day light in the low four bits and night light in the high four bits.
#include <cstdint>
#include <utility>

#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Map;
class Registry;

// Most cells one buffer may hold; a larger box leaves the buffer empty.
inline constexpr std::int64_t max_region_cells = std::int64_t{32} << 20;

// Copies the blocks covering the box (corners in any order) and gives the corners held.
std::pair<platform::Position, platform::Position> load_region(Map& map, platform::VoxelBuffer& buffer,
                                                              const platform::Position& a, const platform::Position& b);

// Writes the staged content (or, with nothing staged, the buffer's own) into the loaded
// blocks it covers, and the buffer's param1 when its light was set or computed. Cells whose staged content is "ignore"
// are left alone; a cell whose content changes loses its metadata and timer. No callbacks run. The staged list stays
// with the buffer (get_content_ids keeps giving it); `content` remains what was loaded.
void commit_region(Map& map, platform::VoxelBuffer& buffer);

void set_region_light(platform::VoxelBuffer& buffer, int day, int night);

// Sunlight falls straight down from the top of the buffer through nodes that pass
// sunlight; it and the nodes' own light sources then spread, one level lost per node,
// through nodes that let light in.
void compute_region_light(const Registry& registry, platform::VoxelBuffer& buffer);

}  // namespace engine
