#pragma once
// Bulk access to boxes of nodes for the region operations: whole-box copies in region-walk
// order, and writes that land as write_node would leave them, through VoxelBuffers. Cells
// whose old node has removal callbacks, or whose new node has a creation callback, are
// written one by one with write_node after the bulk commit, so that the callbacks run.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mods/plotwright/plotwright.hpp"
#include "platform/geometry.hpp"
#include "platform/storage_records.hpp"
#include "platform/world_records.hpp"

namespace mods::plotwright_parts {

// Nodes exist for whole coordinates in -world_limit..world_limit on each axis.
inline constexpr int world_limit = 31000;
inline constexpr std::int64_t world_extent = 2 * world_limit + 1;
// The most cells one command walks or shapes.
inline constexpr std::int64_t max_cells = std::int64_t{1} << 24;

struct Vec3 {
    std::int64_t v[3] = {0, 0, 0};
    std::int64_t& operator[](Axis a) { return v[a]; }
    std::int64_t operator[](Axis a) const { return v[a]; }
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

Vec3 to_vec(const platform::Position& p);
platform::Position to_position(const Vec3& v);

// A box of whole-number cells, both corners included.
struct CellBox {
    Vec3 lo, hi;
    friend bool operator==(const CellBox&, const CellBox&) = default;
    std::int64_t extent(Axis a) const { return hi[a] - lo[a] + 1; }
    // The number of cells; the largest int64 for a box with more.
    std::int64_t volume() const {
        if (empty()) return 0;
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        std::int64_t v = 1;
        for (Axis a = 0; a < 3; ++a) {
            if (extent(a) > most / v) return most;
            v *= extent(a);
        }
        return v;
    }
    bool empty() const { return hi[0] < lo[0] || hi[1] < lo[1] || hi[2] < lo[2]; }
    bool contains(const Vec3& p) const {
        for (Axis a = 0; a < 3; ++a)
            if (p[a] < lo[a] || p[a] > hi[a]) return false;
        return true;
    }
    CellBox shifted(Axis a, std::int64_t by) const {
        CellBox b = *this;
        b.lo[a] += by;
        b.hi[a] += by;
        return b;
    }
};

// The region of two corners, sorted per axis.
CellBox region_of(const platform::Position& a, const platform::Position& b);
CellBox within_world(const CellBox& box);
bool inside_world(const CellBox& box);

// Loads every cell of the boxes (empty ones aside), generating where missing. Answers why not:
// a box reaching past the world's edge, or more than the map can hold loaded at once.
std::optional<std::string> load_cells(const std::vector<CellBox>& boxes);

struct Cell {
    platform::ContentId id = 0;
    std::uint8_t param1 = 0, param2 = 0;
};

// Content ids and what the region operations need to know of them, looked up once each.
class ContentInfo {
public:
    ContentInfo();
    platform::ContentId ignore() const { return ignore_; }
    platform::ContentId air() const { return air_; }
    const std::string& name(platform::ContentId id);
    bool has_removal_callbacks(platform::ContentId id) { return flags(id) & removal_bit; }
    bool has_creation_callback(platform::ContentId id) { return flags(id) & creation_bit; }

private:
    static constexpr std::uint8_t known_bit = 1, removal_bit = 2, creation_bit = 4;
    std::uint8_t flags(platform::ContentId id);
    void learn(platform::ContentId id);

    platform::ContentId ignore_, air_;
    std::vector<std::uint8_t> flags_;
    std::vector<std::string> names_;
    std::vector<std::uint8_t> named_;
};

// A copy of a box's nodes in region-walk order: x outermost, then y, then z innermost.
// Cells outside the world or not loaded read "ignore".
struct BoxCells {
    CellBox box;
    std::vector<Cell> cells;
    std::int64_t index(const Vec3& p) const {
        return ((p[0] - box.lo[0]) * box.extent(1) + (p[1] - box.lo[1])) * box.extent(2) + (p[2] - box.lo[2]);
    }
    const Cell& at(const Vec3& p) const { return cells[static_cast<std::size_t>(index(p))]; }
};
BoxCells read_cells(const CellBox& box, ContentInfo& info);

// The metadata of every cell of the box that has some.
std::vector<std::pair<Vec3, platform::NodeMetaSnapshot>> read_meta(const CellBox& box);
void write_meta(const Vec3& at, const platform::NodeMetaSnapshot& snapshot);

// Writes the box (within the world) tile by tile. `fill(pos, old, out)` answers whether the
// cell is written, with `out`; cells that are not loaded, and an "ignore" out, are left alone.
// The order in which fill is asked is not the region walk. Cells written one by one follow
// every bulk commit, in the region walk, so that their callbacks see the edit done.
class CellWriter {
public:
    explicit CellWriter(ContentInfo& info) : info_(info) {}

    template <class Fill> void edit(const CellBox& region, Fill&& fill);

    struct Placed {
        Vec3 pos;
        Cell cell;
    };
    // Writes each cell at its position, in order (a later one at the same position wins).
    void place(std::vector<Placed> cells);
    // Cells written so far (a cell written twice counts twice).
    std::int64_t written() const { return written_; }

private:
    struct Tile {
        CellBox box;
        platform::VoxelBuffer buffer;
        std::vector<platform::ContentId> staged;
        std::vector<Placed> one_by_one;
    };
    bool open(Tile& tile);
    // Stages the cell, or keeps it for a write of its own; false when it cannot be written.
    void stage(Tile& tile, const Vec3& p, std::int64_t number, const Cell& old, const Cell& out);
    void commit(Tile& tile);
    void write_one_by_one(std::vector<Placed>& cells);

    ContentInfo& info_;
    std::int64_t written_ = 0;
};

inline constexpr std::int64_t tile_side = 128;

inline std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The tiles of an aligned grid that the box (within the world) covers, as boxes.
template <class F> void for_each_tile(const CellBox& box, F&& f) {
    if (box.empty()) return;
    Vec3 t0, t1;
    for (Axis a = 0; a < 3; ++a) t0[a] = floor_div(box.lo[a], tile_side), t1[a] = floor_div(box.hi[a], tile_side);
    for (std::int64_t tx = t0[0]; tx <= t1[0]; ++tx)
        for (std::int64_t ty = t0[1]; ty <= t1[1]; ++ty)
            for (std::int64_t tz = t0[2]; tz <= t1[2]; ++tz) {
                const std::int64_t t[3] = {tx, ty, tz};
                CellBox tile;
                for (Axis a = 0; a < 3; ++a) {
                    tile.lo[a] = std::max(box.lo[a], t[a] * tile_side);
                    tile.hi[a] = std::min(box.hi[a], t[a] * tile_side + tile_side - 1);
                }
                f(tile);
            }
}

template <class Fill> void CellWriter::edit(const CellBox& region, Fill&& fill) {
    std::vector<Placed> one_by_one;
    for_each_tile(within_world(region), [&](const CellBox& box) {
        Tile tile{box, {}, {}, {}};
        if (!open(tile)) return;
        const platform::BoxIndexer area{tile.buffer.min_edge, tile.buffer.max_edge};
        const auto& content = tile.buffer.content;
        Vec3 p;
        for (p[2] = box.lo[2]; p[2] <= box.hi[2]; ++p[2])
            for (p[1] = box.lo[1]; p[1] <= box.hi[1]; ++p[1]) {
                std::int64_t number = area.index(box.lo[0], p[1], p[2]);
                for (p[0] = box.lo[0]; p[0] <= box.hi[0]; ++p[0], ++number) {
                    const auto i = static_cast<std::size_t>(number - 1);
                    const Cell old{content[number], tile.buffer.param1[i], tile.buffer.param2[i]};
                    Cell out;
                    if (fill(static_cast<const Vec3&>(p), old, out)) stage(tile, p, number, old, out);
                }
            }
        commit(tile);
        one_by_one.insert(one_by_one.end(), tile.one_by_one.begin(), tile.one_by_one.end());
    });
    std::sort(one_by_one.begin(), one_by_one.end(), [](const Placed& a, const Placed& b) {
        return std::lexicographical_compare(a.pos.v, a.pos.v + 3, b.pos.v, b.pos.v + 3);
    });
    write_one_by_one(one_by_one);
}

}  // namespace mods::plotwright_parts
