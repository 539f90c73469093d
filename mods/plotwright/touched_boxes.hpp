#pragma once
// The boxes of cells the shaped and rearranging operations reach, so that callers can make
// them loaded before anything changes.
#include <cstdint>
#include <utility>

#include "mods/plotwright/region_cells.hpp"

namespace mods::plotwright_parts {

// The cells a cylinder along the axis may take: `length` layers from the base (towards the
// negative side for a negative length), `radius` around it.
CellBox cylinder_box(const Vec3& base, Axis axis, std::int64_t length, std::int64_t radius);
// The cells a spiral of the size takes: size*size cells below and to the negative side of
// the base in x and y, reaching size*size - 1 along z.
CellBox spiral_box(const Vec3& base, std::int64_t size);
// The region's cells with the u and w extents swapped, from the same min corner.
CellBox transposed_box(const CellBox& region, Axis u, Axis w);
// The plane a turn about the axis works in: (u, w).
std::pair<Axis, Axis> rotation_plane(Axis axis);
// The smallest box holding both.
CellBox bounding_box(const CellBox& a, const CellBox& b);

}  // namespace mods::plotwright_parts
