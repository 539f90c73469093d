// Transposing, flipping and rotating a region in place, with the nodes' metadata.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "mods/plotwright/touched_boxes.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;

namespace {

// Writes each cell of the boxes for which `from` gives a source cell, with that cell's node
// and metadata as read before anything was written. Every source lies in one of the boxes,
// and each rearrangement is its own inverse: the cell that takes the node of `at` is from(at).
template <class From> void rearrange(const std::vector<CellBox>& boxes, From&& from) {
    ContentInfo info;
    std::vector<BoxCells> before;
    std::vector<std::pair<Vec3, platform::NodeMetaSnapshot>> meta;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        before.push_back(read_cells(boxes[i], info));
        for (auto& m : read_meta(boxes[i])) {
            const bool seen = std::any_of(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const CellBox& b) { return b.contains(m.first); });
            if (!seen) meta.push_back(std::move(m));
        }
    }
    auto cell_at = [&](const Vec3& p) -> const Cell* {
        for (const BoxCells& b : before)
            if (b.box.contains(p)) return &b.at(p);
        return nullptr;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        CellWriter(info).edit(boxes[i], [&](const Vec3& p, const Cell&, Cell& out) {
            for (std::size_t k = 0; k < i; ++k)
                if (boxes[k].contains(p)) return false;  // written with an earlier box
            Vec3 source;
            if (!from(p, source)) return false;
            const Cell* c = cell_at(source);
            if (!c) return false;
            out = *c;
            return true;
        });
    for (const auto& [at, snapshot] : meta) {
        Vec3 target;
        if (from(at, target)) write_meta(target, snapshot);
    }
}

}  // namespace

std::int64_t PlotwrightTable::transpose(const Position& a, const Position& b, Axis u, Axis w) {
    const CellBox region = region_of(a, b);
    const std::int64_t eu = region.extent(u), ew = region.extent(w);
    // The pairs (i, j), i < j, mirrored across the diagonal through the min corner, where the
    // cell (i, j) lies in the region; partners beyond it lie in the transposed box.
    rearrange({region, transposed_box(region, u, w)}, [&](const Vec3& p, Vec3& source) {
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
    rearrange({region}, [&](const Vec3& p, Vec3& source) {
        source = p;
        source[axis] = sum - p[axis];
        return true;
    });
    return region.volume();
}

std::int64_t PlotwrightTable::rotate(const Position& a, const Position& b, Axis axis, std::int64_t angle) {
    const auto [u, w] = rotation_plane(axis);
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

}  // namespace mods
