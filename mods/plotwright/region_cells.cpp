/*
 * Turns floating-point positions into whole-number boxes, reads a box of nodes into one flat
 * array, and writes cells back to the map. Both directions go tile by tile through a VoxelBuffer,
 * which numbers its cells from 1 with x running fastest, so the param arrays are indexed with
 * number - 1. A write opens a tile, stages its cells and then commits it; cells whose callbacks
 * must run are held back and go through write_node once the bulk commits are done. A ContentInfo
 * handed to reader and writer remembers names and callback flags by content id.
 */
#include "mods/plotwright/region_cells.hpp"

#include <cmath>

#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::plotwright_parts {

namespace {
// Far beyond the world, and small enough that sums and extents of such numbers never overflow.
constexpr double coordinate_bound = 1e15;
// Rounds to the nearest whole number, halves upwards: 2.5 gives 3 and -2.5 gives -2. Casting NaN
// or a value beyond int64 would be undefined, so NaN becomes 0 and the rest is clamped first. The
// negated comparison is what lets NaN into the first branch.
std::int64_t whole(double c) {
    const double r = std::floor(c + 0.5);
    if (!(r >= -coordinate_bound)) return static_cast<std::int64_t>(r != r ? 0 : -coordinate_bound);
    return static_cast<std::int64_t>(std::min(r, coordinate_bound));
}
}  // namespace

Vec3 to_vec(const platform::Position& p) {
    Vec3 v;
    v[0] = whole(p.x);
    v[1] = whole(p.y);
    v[2] = whole(p.z);
    return v;
}

platform::Position to_position(const Vec3& v) {
    return {static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
}

CellBox region_of(const platform::Position& a, const platform::Position& b) {
    const Vec3 va = to_vec(a), vb = to_vec(b);
    CellBox box;
    for (Axis i = 0; i < 3; ++i) box.lo[i] = std::min(va[i], vb[i]), box.hi[i] = std::max(va[i], vb[i]);
    return box;
}

// A box wholly outside comes back empty rather than moved: 31005..31010 on an axis becomes
// 31005..31000, which for_each_tile skips.
CellBox within_world(const CellBox& box) {
    CellBox b = box;
    for (Axis a = 0; a < 3; ++a) {
        b.lo[a] = std::max<std::int64_t>(b.lo[a], -world_limit);
        b.hi[a] = std::min<std::int64_t>(b.hi[a], world_limit);
    }
    return b;
}

bool inside_world(const CellBox& box) { return box.empty() || within_world(box) == box; }

std::optional<std::string> load_cells(const std::vector<CellBox>& boxes) {
    std::vector<std::pair<platform::Position, platform::Position>> corners;
    for (const CellBox& box : boxes) {
        if (box.empty()) continue;
        // One box over the edge refuses the whole request before anything is loaded; an empty box
        // counts as inside wherever its corners lie.
        if (!inside_world(box)) return "it reaches past the world's edge";
        corners.emplace_back(to_position(box.lo), to_position(box.hi));
    }
    if (corners.empty()) return std::nullopt;
    return platform::load_boxes(corners);
}

ContentInfo::ContentInfo() : ignore_(platform::node_content_id("ignore")), air_(platform::node_content_id("air")) {}

// Grows the three tables together, so an id that has been through here can index each of them.
void ContentInfo::learn(platform::ContentId id) {
    if (id >= flags_.size()) {
        flags_.resize(static_cast<std::size_t>(id) + 1, 0);
        names_.resize(static_cast<std::size_t>(id) + 1);
        named_.resize(static_cast<std::size_t>(id) + 1, 0);
    }
}

std::uint8_t ContentInfo::flags(platform::ContentId id) {
    learn(id);
    // known_bit marks an id as looked up even when it has no definition or no callbacks; without
    // it a plain node would be looked up again for every cell.
    if (!(flags_[id] & known_bit)) {
        std::uint8_t f = known_bit;
        if (const platform::NodeDef* def = platform::lookup_node_def(name(id))) {
            if (def->on_removing || def->on_removed) f |= removal_bit;
            if (def->on_created) f |= creation_bit;
        }
        flags_[id] = f;
    }
    return flags_[id];
}

// The returned reference points into names_, so it holds only until a higher id is learned and the
// table is resized.
const std::string& ContentInfo::name(platform::ContentId id) {
    learn(id);
    if (!named_[id]) {
        names_[id] = platform::content_name(id);
        named_[id] = 1;
    }
    return names_[id];
}

BoxCells read_cells(const CellBox& box, ContentInfo& info) {
    // Sized for the whole box, even the part outside the world, so that index() fits every cell;
    // whatever no loaded tile overwrites stays "ignore".
    BoxCells out{box, std::vector<Cell>(static_cast<std::size_t>(box.volume()), Cell{info.ignore(), 0, 0})};
    for_each_tile(within_world(box), [&](const CellBox& tile) {
        platform::VoxelBuffer buffer = platform::open_voxel_buffer();
        platform::load_region(buffer, to_position(tile.lo), to_position(tile.hi));
        if (!buffer.loaded) return;
        const platform::BoxIndexer area{buffer.min_edge, buffer.max_edge};
        Vec3 p;
        for (p[0] = tile.lo[0]; p[0] <= tile.hi[0]; ++p[0])
            for (p[1] = tile.lo[1]; p[1] <= tile.hi[1]; ++p[1]) {
                p[2] = tile.lo[2];
                Cell* to = &out.cells[static_cast<std::size_t>(out.index(p))];
                // One step along z skips a full x-y layer of the buffer, while the output has z
                // innermost and just moves to the next cell.
                const std::int64_t stride = area.size_x() * area.size_y();
                std::int64_t number = area.index(p[0], p[1], p[2]);
                for (; p[2] <= tile.hi[2]; ++p[2], number += stride, ++to) {
                    const auto i = static_cast<std::size_t>(number - 1);
                    *to = Cell{buffer.content[number], buffer.param1[i], buffer.param2[i]};
                }
            }
    });
    return out;
}

std::vector<std::pair<Vec3, platform::NodeMetaSnapshot>> read_meta(const CellBox& box) {
    std::vector<std::pair<Vec3, platform::NodeMetaSnapshot>> out;
    const CellBox inside = within_world(box);
    if (inside.empty()) return out;
    for (const platform::Position& p : platform::find_meta_in_box(to_position(inside.lo), to_position(inside.hi)))
        out.emplace_back(to_vec(p), platform::export_meta(platform::node_meta(p)));
    return out;
}

void write_meta(const Vec3& at, const platform::NodeMetaSnapshot& snapshot) {
    platform::import_meta(platform::node_meta(to_position(at)), snapshot);
}

bool CellWriter::open(Tile& tile) {
    tile.buffer = platform::open_voxel_buffer();
    platform::load_region(tile.buffer, to_position(tile.box.lo), to_position(tile.box.hi));
    if (!tile.buffer.loaded) return false;
    // "ignore" in staged means that no bulk write is waiting for that cell; place relies on this
    // to find the current node.
    tile.staged.assign(static_cast<std::size_t>(tile.buffer.content.size()), info_.ignore());
    return true;
}

// Counts the cell as written on both paths, bulk or held back. The ids go to staged and leave
// buffer.content as it was read, but the params are overwritten in the buffer at once, so the
// caller must copy the old cell before calling.
void CellWriter::stage(Tile& tile, const Vec3& p, std::int64_t number, const Cell& old, const Cell& out) {
    if (out.id == info_.ignore() || old.id == info_.ignore()) return;
    const auto i = static_cast<std::size_t>(number - 1);
    ++written_;
    if (info_.has_removal_callbacks(old.id) || info_.has_creation_callback(out.id)) {
        tile.one_by_one.push_back({p, out});
        return;
    }
    tile.staged[i] = out.id;
    tile.buffer.param1[i] = out.param1;
    tile.buffer.param2[i] = out.param2;
}

void CellWriter::commit(Tile& tile) {
    // The last step for a tile: staged is moved away and the buffer dropped, so nothing can be
    // staged afterwards. The held-back cells in one_by_one remain.
    platform::set_content_ids(tile.buffer, platform::ContentList(std::move(tile.staged)));
    platform::commit_region_nodes(tile.buffer);
    tile.buffer = {};
}

void CellWriter::write_one_by_one(std::vector<Placed>& cells) {
    for (const Placed& c : cells)
        platform::write_node(to_position(c.pos), {info_.name(c.cell.id), c.cell.param1, c.cell.param2});
}

void CellWriter::place(std::vector<Placed> cells) {
    const CellBox world =
        within_world(CellBox{{{-world_limit, -world_limit, -world_limit}}, {{world_limit, world_limit, world_limit}}});
    std::erase_if(cells, [&](const Placed& c) { return !world.contains(c.pos) || c.cell.id == info_.ignore(); });
    auto tile_of = [](const Vec3& p) {
        return std::array<std::int64_t, 3>{floor_div(p[0], tile_side), floor_div(p[1], tile_side),
                                           floor_div(p[2], tile_side)};
    };
    // Grouped by tile; cells written one by one keep the given order, after every bulk commit.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // The sort must be stable: two cells at the same position share a tile, and the later one has
    // to be staged last to win.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tile_of(cells[a].pos) < tile_of(cells[b].pos); });
    std::vector<std::size_t> one_by_one;  // indices into cells
    for (std::size_t first = 0; first < order.size();) {
        const auto tile_pos = tile_of(cells[order[first]].pos);
        std::size_t last = first;
        // Shrinks to the cells actually placed in this tile, so a few neighbouring cells don't
        // load a full 128-wide block.
        CellBox box{cells[order[first]].pos, cells[order[first]].pos};
        for (; last < order.size() && tile_of(cells[order[last]].pos) == tile_pos; ++last)
            for (Axis a = 0; a < 3; ++a) {
                box.lo[a] = std::min(box.lo[a], cells[order[last]].pos[a]);
                box.hi[a] = std::max(box.hi[a], cells[order[last]].pos[a]);
            }
        Tile tile{box, {}, {}, {}};
        if (open(tile)) {
            const platform::BoxIndexer area{tile.buffer.min_edge, tile.buffer.max_edge};
            // A cell once kept for a write of its own takes every later write there the same way.
            std::vector<std::uint8_t> kept(tile.staged.size(), 0);
            for (std::size_t k = first; k < last; ++k) {
                const Placed& c = cells[order[k]];
                const std::int64_t number = area.index(c.pos[0], c.pos[1], c.pos[2]);
                const auto i = static_cast<std::size_t>(number - 1);
                // An earlier write in this same call counts as the old node, so the callback check
                // looks at what will really be there when this write lands.
                const Cell old{tile.staged[i] != info_.ignore() ? tile.staged[i] : tile.buffer.content[number],
                               tile.buffer.param1[i], tile.buffer.param2[i]};
                if (old.id == info_.ignore()) continue;
                // Bulk commits land before single writes. A later cell staged in bulk would
                // therefore be overwritten by the earlier one held back at the same position.
                if (!kept[i]) {
                    const std::size_t before = tile.one_by_one.size();
                    stage(tile, c.pos, number, old, c.cell);
                    // The list grows only when stage held the cell back; a bulk write is finished
                    // here.
                    if (tile.one_by_one.size() == before) continue;
                    kept[i] = 1;
                } else {
                    ++written_;
                }
                one_by_one.push_back(order[k]);
            }
            commit(tile);
        }
        first = last;
    }
    // The indices were gathered tile by tile; sorting them brings back the caller's order across
    // tiles.
    std::sort(one_by_one.begin(), one_by_one.end());
    std::vector<Placed> in_order;
    in_order.reserve(one_by_one.size());
    for (std::size_t k : one_by_one) in_order.push_back(cells[k]);
    write_one_by_one(in_order);
}

}  // namespace mods::plotwright_parts
