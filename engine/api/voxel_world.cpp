// The voxel world operations of the platform, acting on the active server's map.
#include "platform/voxel_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/map/facing.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_access.hpp"
#include "engine/map/node_search.hpp"
#include "engine/map/voxel_region.hpp"
#include "engine/world/emerge.hpp"
#include "engine/world/liquid_flow.hpp"
#include "engine/world/lsystem_tree.hpp"
#include "engine/world/node_updates.hpp"
#include "engine/rules/digging.hpp"

namespace platform {

namespace {

using engine::MapBlock;
using engine::NodePos;

constexpr int level_mask = 0x3f;  // a leveled node keeps its level in param2's low six bits

// A node without a node box is not leveled; testing for the box first keeps the kind from being
// read where there is none.
bool is_leveled(const NodeDef& def) { return def.node_box && def.node_box->kind == "leveled"; }

}  // namespace

NodeRecord read_node(const Position& pos) { return engine::read_node(engine::active(), pos); }

std::optional<NodeRecord> read_node_if_loaded(const Position& pos) {
    return engine::read_node_if_loaded(engine::active(), pos);
}

bool write_node(const Position& pos, const NodeRecord& node) { return engine::write_node(engine::active(), pos, node); }

// The new cell goes straight into the map through set_cell, not through engine::write_node as in
// write_node. False means nothing was written: the position is outside the world, the name is
// empty, the place is not loaded, or the name resolves to content_ignore.
bool swap_node_keep_meta(const Position& pos, const NodeRecord& node) {
    auto& server = engine::active();
    auto p = engine::world_node_pos(pos);
    if (!p || node.name.empty() || !server.map().is_loaded(*p)) return false;
    const ContentId id = server.registry().content_id(node.name);
    if (id == engine::content_ignore) return false;
    server.map().set_cell(*p, {id, node.param1, node.param2});
    return true;
}

void clear_node(const Position& pos) { engine::clear_node(engine::active(), pos); }

void dig_node_as_world(const Position& pos) { engine::dig_as_world(engine::active(), pos); }

// Nullopt is returned at once for a position outside the world; otherwise the optional time is
// handed on as given, unset included.
std::optional<LightLevel> node_light(const Position& pos, std::optional<TimeOfDay> time_of_day) {
    auto p = engine::world_node_pos(pos);
    if (!p) return std::nullopt;
    return engine::node_light(engine::active(), *p, time_of_day);
}

// A level of 0 stands for the type's initial level: nodes made through bulk writes or
// written with param2 0 start there.
int read_node_level(const Position& pos) {
    auto& server = engine::active();
    auto p = engine::world_node_pos(pos);
    if (!p) return 0;
    auto cell = server.map().cell(*p);
    if (!cell) return 0;
    const NodeDef& def = server.registry().node_def(cell->content);
    if (!is_leveled(def)) return 0;
    // The upper two bits of param2 are not part of the level: 0xC5 masked with 0x3f gives level 5.
    const int level = cell->param2 & level_mask;
    // The initial level is held to 0..63, the range six bits can store. The result can still be 0
    // when the type's initial level is 0 or less.
    return level != 0 ? level : std::clamp(def.initial_level, 0, level_mask);
}

// Nothing happens when the position is outside the world, the map has no cell there or the node is
// not leveled, so param2 of other node types is never overwritten with a level.
void write_node_level(const Position& pos, int level) {
    auto& server = engine::active();
    auto p = engine::world_node_pos(pos);
    if (!p) return;
    auto cell = server.map().cell(*p);
    if (!cell || !is_leveled(server.registry().node_def(cell->content))) return;
    // Only the low six bits change: param2 0xC5 with level 10 keeps 0xC0 and becomes 0xCA. A level
    // of 100 is stored as 63 and a negative one as 0, which read_node_level then reports as the
    // type's initial level.
    cell->param2 = static_cast<std::uint8_t>((cell->param2 & ~level_mask) | std::clamp(level, 0, level_mask));
    server.map().set_cell(*p, *cell);
}

// Nullopt covers both a starting position outside the world and a search that matched nothing.
std::optional<Position> find_nearby_node(const Position& pos, int radius, const std::vector<std::string>& names) {
    auto& server = engine::active();
    auto p = engine::world_node_pos(pos);
    if (!p) return std::nullopt;
    engine::NodeMatcher matcher(server.registry(), names);
    auto found = engine::find_nearby(server.map(), matcher, *p, radius);
    if (!found) return std::nullopt;
    return engine::to_position(*found);
}

std::optional<Position> find_nearby_node(const Position& pos, int radius, std::string_view name) {
    // Wrapping the name in a list of one gives it the same matching as the names of the other
    // overload.
    return find_nearby_node(pos, radius, std::vector<std::string>{std::string(name)});
}

std::vector<Position> find_nodes_in_box(const Position& min, const Position& max,
                                        const std::vector<std::string>& names) {
    auto& server = engine::active();
    // The corners may come in any order, since each axis is sorted by itself: x from 5 to -3 is
    // searched as -3 to 5. Coordinates are clamped to the world instead of being refused, unlike
    // in find_nearby_node.
    const NodePos lo{engine::clamp_to_world(std::min(min.x, max.x)), engine::clamp_to_world(std::min(min.y, max.y)),
                     engine::clamp_to_world(std::min(min.z, max.z))};
    const NodePos hi{engine::clamp_to_world(std::max(min.x, max.x)), engine::clamp_to_world(std::max(min.y, max.y)),
                     engine::clamp_to_world(std::max(min.z, max.z))};
    engine::NodeMatcher matcher(server.registry(), names);
    std::vector<Position> out;
    for (const NodePos& p : engine::find_in_box(server.map(), matcher, lo, hi)) out.push_back(engine::to_position(p));
    return out;
}

ContentId node_content_id(std::string_view name) { return engine::active().registry().content_id(name); }
ContentId node_content_id(const std::string& name) { return engine::active().registry().content_id(name); }
ContentId node_content_id(const char* name) { return engine::active().registry().content_id(name); }
ContentId node_content_id(const NodeName& name) { return engine::active().registry().content_id(name); }

std::string content_name(ContentId id) {
    auto& registry = engine::active().registry();
    // Valid ids run from 0 to content_count() - 1; a larger one gets an empty name instead of
    // reaching the registry lookup.
    if (id >= registry.content_count()) return {};
    return registry.content_name(id);
}

VoxelBuffer open_voxel_buffer() { return {}; }

std::pair<Position, Position> load_region(VoxelBuffer& buffer, const Position& min, const Position& max) {
    return engine::load_region(engine::active().map(), buffer, min, max);
}

// The answer is the reason for failure, and nullopt means success. Three passes follow one
// another: check each corner, load each box, then confirm that all the blocks are in the map
// together. Boxes loaded before a failure are not released here.
std::optional<std::string> load_boxes(const std::vector<std::pair<Position, Position>>& boxes) {
    auto& server = engine::active();
    // Testing each corner before loading starts means that one bad box stops the call with nothing
    // loaded. It also makes the dereferences in the last pass valid.
    for (const auto& [a, b] : boxes)
        if (!engine::world_node_pos(a) || !engine::world_node_pos(b)) return "the box reaches past the world's edge";
    for (const auto& [a, b] : boxes) {
        const engine::EmergeResult result = engine::emerge_area(server, a, b);
        if (result.refused) return result.refused;
        if (!result.unreadable.empty()) return "a stored block of the box cannot be read";
    }
    // Making room for a later box may have released blocks of an earlier one.
    for (const auto& [a, b] : boxes) {
        const NodePos pa = *engine::world_node_pos(a), pb = *engine::world_node_pos(b);
        // The corners can be given in any order, so the lowest and highest are taken per axis
        // before they are turned into blocks. The loops include both ends, so a box lying inside
        // one block still checks that block.
        const engine::BlockPos lo =
            engine::block_containing({std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::min(pa.z, pb.z)});
        const engine::BlockPos hi =
            engine::block_containing({std::max(pa.x, pb.x), std::max(pa.y, pb.y), std::max(pa.z, pb.z)});
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x)
                    if (!server.map().block({x, y, z})) return "the boxes do not fit in the map at once";
    }
    // Reached only when each block of each box was found in the map after the last load.
    return std::nullopt;
}

ContentList get_content_ids(const VoxelBuffer& buffer) {
    // Staged ids win over the loaded ones, so a caller reads back what it set before committing. A
    // staged list whose size no longer matches the content is passed over.
    if (buffer.staged && buffer.staged->size() == buffer.content.size()) return *buffer.staged;
    return buffer.content;
}

void set_content_ids(VoxelBuffer& buffer, ContentList ids) {
    if (!buffer.loaded || ids.size() != buffer.content.size()) return;  // a list of another box is refused
    // The loaded content is left as it is; the new ids wait in staged.
    buffer.staged = std::move(ids);
}

// The order matters: the region is written first, and only then is it queued as written.
void commit_region(VoxelBuffer& buffer) {
    engine::commit_region_lit(engine::active(), buffer);
    engine::queue_region_written(engine::active(), buffer);
}

// Clients are a later concern; committed blocks are already marked changed.
void refresh_region(VoxelBuffer&) {}

// commit_region writes a buffer's param1 back only when light_changed is set.
void set_region_light(VoxelBuffer& buffer, RegionLight light) {
    engine::set_region_light(buffer, light.day, light.night);
    // Copying loaded rather than setting true keeps the flag off for a buffer that holds no
    // region, so a commit has no light to write back from it.
    buffer.light_changed = buffer.loaded;
}

void compute_region_light(VoxelBuffer& buffer) { engine::compute_buffer_light(engine::active(), buffer); }

// The edges may be swapped on any axis and need not be whole. Halves round away from zero, so an
// axis given as 2.5 and -2.5 runs from -3 to 3.
BoxIndexer make_voxel_area(const Position& min_edge, const Position& max_edge) {
    const Position lo{std::round(std::min(min_edge.x, max_edge.x)), std::round(std::min(min_edge.y, max_edge.y)),
                      std::round(std::min(min_edge.z, max_edge.z))};
    const Position hi{std::round(std::max(min_edge.x, max_edge.x)), std::round(std::max(min_edge.y, max_edge.y)),
                      std::round(std::max(min_edge.z, max_edge.z))};
    return {lo, hi};
}

std::int64_t area_index(const BoxIndexer& area, std::int64_t x, std::int64_t y, std::int64_t z) {
    return area.index(x, y, z);
}

bool area_contains(const BoxIndexer& area, double x, double y, double z) { return area.contains(x, y, z); }

void grow_lsystem_tree(const Position& pos, const LsystemTreeDef& def) {
    engine::grow_lsystem_tree(engine::active(), pos, def);
}

void update_nodes_around(const Position& pos) { engine::update_nodes_around(engine::active(), pos); }

// Each axis fills its own 21 bits, x lowest, then y, then z, which makes 63 bits in all, so the
// result is never negative.
std::int64_t position_hash(const Position& pos) {
    // 21 bits an axis: distinct for every whole-number position within +-2^20.
    constexpr std::int64_t offset = std::int64_t{1} << 20, mask = (std::int64_t{1} << 21) - 1;
    auto part = [&](double v) {
        // Halves round upward here, unlike std::round: -0.5 becomes 0 and -1.5 becomes -1.
        const double r = std::floor(v + 0.5);
        // NaN, the one value unequal to itself, counts as 0. Clamping has to come before the cast,
        // because converting a double that does not fit the integer is undefined. Coordinates
        // beyond the range share the hash of its edge: 3000000 hashes like 1048575.
        const double clamped = std::clamp(r != r ? 0.0 : r, -double(offset), double(offset - 1));
        // The offset moves the range to 0..2097151, so negative coordinates need no sign bit: -1
        // becomes 1048575 and 0 becomes 1048576.
        return (static_cast<std::int64_t>(clamped) + offset) & mask;
    };
    return part(pos.x) | (part(pos.y) << 21) | (part(pos.z) << 42);
}

Facing facedir_from_direction(const Vector& dir, bool six_ways) { return engine::facing_from_direction(dir, six_ways); }

Vector direction_from_facedir(Facing facing) { return engine::direction_of_facing(facing); }

Position pos_add(const Position& a, const Position& b) { return a + b; }
Position pos_subtract(const Position& a, const Position& b) { return a - b; }
double pos_distance(const Position& a, const Position& b) {
    const Position d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace platform
