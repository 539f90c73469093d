// Transposing, flipping and rotating a region in place, with the nodes' metadata.
#include <algorithm>
#include <cstdlib>

#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;

namespace {

// Writes each cell of `box` for which `from` gives a source cell, with that cell's node and
// metadata as read before anything was written.
template <class From> void rearrange(const CellBox& box, From&& from) {
    ContentInfo info;
    const BoxCells before = read_cells(box, info);
    const auto meta = read_meta(box);
    CellWriter(info).edit(box, [&](const Vec3& p, const Cell&, Cell& out) {
        Vec3 source;
        if (!from(p, source)) return false;
        out = before.at(source);
        return true;
    });
    // Metadata goes where its node went: to the cell whose source holds it.
    for (const auto& [at, snapshot] : meta) {
        Vec3 source;
        // Each rearrangement here is its own inverse: the cell that takes `at` is `from(at)`.
        if (from(at, source) && before.at(at).id != info.ignore()) write_meta(source, snapshot);
    }
}

} // namespace

std::int64_t PlotwrightTable::transpose(const Position& a, const Position& b, Axis u, Axis w) {
    const CellBox region = region_of(a, b);
    const std::int64_t eu = region.extent(u), ew = region.extent(w);
    // The pairs (i, j), i < j, mirrored across the diagonal through the min corner, where the
    // cell (i, j) lies in the region; partners beyond it lie in the transposed box.
    CellBox box = region;
    const std::int64_t side = std::max(eu, ew);
    box.hi[u] = box.lo[u] + side - 1;
    box.hi[w] = box.lo[w] + side - 1;
    rearrange(box, [&](const Vec3& p, Vec3& source) {
        const std::int64_t i = p[u] - region.lo[u], j = p[w] - region.lo[w];
        const std::int64_t lo = std::min(i, j), hi = std::max(i, j);
        if (lo == hi || lo >= eu || hi >= ew) return false;
        source = p;
        source[u] = region.lo[u] + j;
        source[w] = region.lo[w] + i;
        return true;
    });
    return region.volume();
}

std::int64_t PlotwrightTable::flip(const Position& a, const Position& b, Axis axis) {
    const CellBox region = region_of(a, b);
    const std::int64_t sum = region.lo[axis] + region.hi[axis];
    rearrange(region, [&](const Vec3& p, Vec3& source) {
        source = p;
        source[axis] = sum - p[axis];
        return true;
    });
    return region.volume();
}

std::int64_t PlotwrightTable::rotate(const Position& a, const Position& b, Axis axis, std::int64_t angle) {
    Axis u, w;
    if (axis == 0)
        u = 2, w = 1;
    else if (axis == 1)
        u = 0, w = 2;
    else
        u = 1, w = 0;
    const std::int64_t turn = ((angle % 360) + 360) % 360;
    if (turn == 90) {
        transpose(a, b, u, w);
        flip(a, b, w);
    } else if (turn == 180) {
        flip(a, b, u);
        flip(a, b, w);
    } else if (turn == 270) {
        transpose(a, b, u, w);
        flip(a, b, u);
    }
    return volume(a, b);
}

} // namespace mods
