/*
 * Works out, by corner arithmetic alone, the boxes that cylinders, spirals and rearranged regions
 * cover; nothing here reads the map or clips to the world.
 */
#include "mods/plotwright/touched_boxes.hpp"

#include <algorithm>

#include "mods/plotwright/shapes.hpp"

namespace mods::plotwright_parts {

CellBox cylinder_box(const Vec3& base, Axis axis, std::int64_t length, std::int64_t radius) {
    const auto [b, c] = other_axes(axis);
    CellBox box;
    // The base layer is included both ways: from 10, length 3 covers 10..12 and -3 covers 8..10.
    // Length 0 gives an empty box.
    box.lo[axis] = length > 0 ? base[axis] : base[axis] + length + 1;
    box.hi[axis] = length > 0 ? base[axis] + length - 1 : base[axis];
    box.lo[b] = base[b] - radius, box.hi[b] = base[b] + radius;
    box.lo[c] = base[c] - radius, box.hi[c] = base[c] + radius;
    return box;
}

CellBox spiral_box(const Vec3& base, std::int64_t size) {
    CellBox box;
    box.lo[0] = base[0] - size + 1, box.hi[0] = base[0];
    box.lo[1] = base[1] - size + 1, box.hi[1] = base[1];
    box.lo[2] = base[2], box.hi[2] = base[2] + size * size - 1;
    return box;
}

CellBox transposed_box(const CellBox& region, Axis u, Axis w) {
    CellBox box = region;
    box.hi[u] = box.lo[u] + region.extent(w) - 1;
    box.hi[w] = box.lo[w] + region.extent(u) - 1;
    return box;
}

// The order of the pair matters: for x and z it is the reverse of other_axes.
std::pair<Axis, Axis> rotation_plane(Axis axis) {
    if (axis == 0) return {2, 1};
    if (axis == 1) return {0, 2};
    return {1, 0};
}

// Empty boxes are not skipped; their corners still widen the result.
CellBox bounding_box(const CellBox& a, const CellBox& b) {
    CellBox box;
    for (Axis i = 0; i < 3; ++i) box.lo[i] = std::min(a.lo[i], b.lo[i]), box.hi[i] = std::max(a.hi[i], b.hi[i]);
    return box;
}

}  // namespace mods::plotwright_parts
