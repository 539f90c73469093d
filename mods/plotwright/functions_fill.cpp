// Filling and replacing a region, and the cylinder and spiral shapes.
#include <cstdlib>
#include <vector>

#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "mods/plotwright/shapes.hpp"
#include "mods/plotwright/touched_boxes.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;

// The result is the region's volume rather than a tally of changes, so cells that already held the
// node count too. The new node starts with param1 and param2 at 0.
std::int64_t PlotwrightTable::set(const Position& a, const Position& b, std::string_view name) {
    const CellBox region = region_of(a, b);
    ContentInfo info;
    const Cell node{platform::node_content_id(name), 0, 0};
    CellWriter(info).edit(region, [&](const Vec3&, const Cell&, Cell& out) {
        out = node;
        return true;
    });
    return region.volume();
}

std::int64_t PlotwrightTable::replace(const Position& a, const Position& b, std::string_view search,
                                      std::string_view replacement) {
    ContentInfo info;
    const platform::ContentId wanted = platform::node_content_id(search);
    const Cell node{platform::node_content_id(replacement), 0, 0};
    std::int64_t count = 0;
    CellWriter(info).edit(region_of(a, b), [&](const Vec3&, const Cell& old, Cell& out) {
        // Only the content id decides a match, so old nodes with any param1 or param2 are
        // replaced. A false answer leaves the cell as it is and uncounted.
        if (old.id != wanted) return false;
        out = node;
        ++count;
        return true;
    });
    return count;
}

namespace {

// Writes the layers of a cylinder whose cross-section is `section`.
std::int64_t write_cylinder(const Position& base, Axis axis, std::int64_t length, const CircleSection& section,
                            std::string_view name) {
    // A length of zero has no layers, so it ends here before a box is built or the name is looked
    // up.
    if (length == 0) return 0;
    const Vec3 p = to_vec(base);
    const Axis b = other_axes(axis).first, c = other_axes(axis).second;
    const CellBox box = cylinder_box(p, axis, length, section.radius);
    ContentInfo info;
    const Cell node{platform::node_content_id(name), 0, 0};
    CellWriter(info).edit(box, [&](const Vec3& q, const Cell&, Cell& out) {
        // The offsets are taken from the line through the base along the axis, so each layer is
        // tested against the same section.
        if (!section.holds(q[b] - p[b], q[c] - p[c])) return false;
        out = node;
        return true;
    });
    // Computed rather than counted while writing: the cells of one section times the number of
    // layers, with a length of -3 giving three layers.
    return section.count * std::abs(length);
}

}  // namespace

std::int64_t PlotwrightTable::hollow_cylinder(const Position& base, Axis axis, std::int64_t length, std::int64_t radius,
                                              std::string_view name) {
    return write_cylinder(base, axis, length, CircleSection(radius, false), name);
}

std::int64_t PlotwrightTable::cylinder(const Position& base, Axis axis, std::int64_t length, std::int64_t radius,
                                       std::string_view name) {
    return write_cylinder(base, axis, length, CircleSection(radius, true), name);
}

std::int64_t PlotwrightTable::spiral(const Position& base, std::int64_t size, std::string_view name) {
    if (size <= 0) return 0;
    const Vec3 p = to_vec(base);
    // The bounds of an n by n square around zero, which leans to the negative side when n is even:
    // n = 3 gives -1 to 1, n = 4 gives -2 to 1.
    const std::int64_t n = size, lo = floor_div(1 - n, 2), hi = floor_div(n - 1, 2);
    const Cell node{platform::node_content_id(name), 0, 0};
    std::vector<CellWriter::Placed> cells;
    cells.reserve(static_cast<std::size_t>(n * n));
    for (std::int64_t i = 1; i <= n; ++i)
        for (std::int64_t j = 1; j <= n; ++j) {
            // Column (i, j) gets one node, and its spiral number sets the depth: a higher number
            // lies nearer the base's z. The base's x and y are the highest the shape reaches.
            const std::int64_t k = spiral_number(lo + j - 1, hi - i + 1);
            Vec3 at;
            at[0] = p[0] - n + i, at[1] = p[1] - n + j, at[2] = p[2] + n * n - k;
            cells.push_back({at, node});
        }
    ContentInfo info;
    CellWriter(info).place(std::move(cells));
    return n * n;
}

}  // namespace mods
