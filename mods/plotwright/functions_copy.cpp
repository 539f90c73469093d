// Copying, moving and stacking a region along an axis, with the nodes' metadata.
#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;

namespace {

// Writes the snapshot shifted by `by` along the axis, metadata included. The whole source is
// read before anything is written, so a target overlapping its source is still exact.
void write_shifted(ContentInfo& info, const BoxCells& source,
                   const std::vector<std::pair<Vec3, platform::NodeMetaSnapshot>>& meta, Axis axis, std::int64_t by) {
    CellWriter(info).edit(source.box.shifted(axis, by), [&](const Vec3& p, const Cell&, Cell& out) {
        Vec3 from = p;
        from[axis] -= by;
        out = source.at(from);
        return true;
    });
    for (const auto& [at, snapshot] : meta) {
        Vec3 to = at;
        to[axis] += by;
        write_meta(to, snapshot);
    }
}

}  // namespace

std::int64_t PlotwrightTable::copy(const Position& a, const Position& b, Axis axis, std::int64_t amount) {
    const CellBox region = region_of(a, b);
    ContentInfo info;
    const BoxCells source = read_cells(region, info);
    write_shifted(info, source, read_meta(region), axis, amount);
    return region.volume();
}

std::int64_t PlotwrightTable::move(const Position& a, const Position& b, Axis axis, std::int64_t amount) {
    const CellBox region = region_of(a, b);
    ContentInfo info;
    const BoxCells source = read_cells(region, info);
    const auto meta = read_meta(region);
    // One pass over the region and its target: each target cell takes its source's node, and
    // source cells that no node lands on are cleared.
    CellBox both = region;
    if (amount >= 0) both.hi[axis] += amount;
    else both.lo[axis] += amount;
    const Cell air{info.air(), 0, 0};
    CellWriter(info).edit(both, [&](const Vec3& p, const Cell&, Cell& out) {
        Vec3 from = p;
        from[axis] -= amount;
        if (region.contains(from) && source.at(from).id != info.ignore()) {
            out = source.at(from);
            return true;
        }
        if (!region.contains(p)) return false;
        out = air;
        return true;
    });
    for (const auto& [at, snapshot] : meta) {
        Vec3 to = at;
        to[axis] += amount;
        write_meta(to, snapshot);
    }
    return region.volume();
}

std::int64_t PlotwrightTable::stack(const Position& a, const Position& b, Axis axis, std::int64_t count) {
    const CellBox region = region_of(a, b);
    std::int64_t step = region.extent(axis);
    if (count < 0) count = -count, step = -step;
    if (count == 0) return region.volume();
    ContentInfo info;
    const BoxCells source = read_cells(region, info);
    const auto meta = read_meta(region);
    for (std::int64_t i = 1; i <= count; ++i) write_shifted(info, source, meta, axis, i * step);
    return region.volume();
}

}  // namespace mods
