/*
 * Files object handles under the cube of space they stand in, so that a radius search visits a few
 * cells; the caller must still test distances, since a cell also holds objects outside the radius.
 */
#include "engine/objects/object_grid.hpp"

#include <cmath>

namespace engine {

// Rounding down keeps cells equally wide across zero: -0.5 goes to cell -1, where truncation would
// put it in cell 0 beside 0.5.
std::int64_t ObjectGrid::cell_of(double v) { return static_cast<std::int64_t>(std::floor(v / cell_size)); }

std::uint64_t ObjectGrid::key(std::int64_t x, std::int64_t y, std::int64_t z) {
    // Each axis gets 21 bits after a shift by 2^20, so cell -1 becomes 1048575. Cells outside
    // -1048576 to 1048575 wrap round and can share a key with a distant cell.
    const auto part = [](std::int64_t v) { return static_cast<std::uint64_t>(v + (1 << 20)) & 0x1fffff; };
    return part(x) | (part(y) << 21) | (part(z) << 42);
}

void ObjectGrid::add(platform::ObjectHandle handle, const platform::Position& pos) {
    cells_[key(cell_of(pos.x), cell_of(pos.y), cell_of(pos.z))].push_back(handle);
}

bool ObjectGrid::for_each_near(const platform::Position& centre, double radius,
                               const std::function<void(platform::ObjectHandle)>& fn) const {
    const std::int64_t x0 = cell_of(centre.x - radius), x1 = cell_of(centre.x + radius);
    const std::int64_t y0 = cell_of(centre.y - radius), y1 = cell_of(centre.y + radius);
    const std::int64_t z0 = cell_of(centre.z - radius), z1 = cell_of(centre.z + radius);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1) > max_cells) return false;
    for (std::int64_t z = z0; z <= z1; ++z)
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) {
                const auto cell = cells_.find(key(x, y, z));
                if (cell == cells_.end()) continue;
                for (const auto handle : cell->second) fn(handle);
            }
    return true;
}

}  // namespace engine
