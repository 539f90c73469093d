#pragma once
// The voxel world: nodes, light, levels, searches and bulk copies.
// A position names the node it lies in (rounded to the nearest whole number on each axis); one
// past +-31000 on an axis, or not finite, lies outside the world and is treated as not loaded.
// Nothing here loads or generates land except load_boxes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/world_records.hpp"

namespace platform {

// "ignore" where not loaded or outside the world.
NodeRecord read_node(const Position& pos);
// A node's content id and params without its name, for hot paths; nothing where not loaded.
struct NodeIds {
    ContentId content = 0;
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;
};
std::optional<NodeIds> read_node_ids(const Position& pos);
// Nothing where not loaded or outside the world.
std::optional<NodeRecord> read_node_if_loaded(const Position& pos);
// Runs removal and creation callbacks; false where not loaded or for ""/"ignore"; an unknown name is stored.
bool write_node(const Position& pos, const NodeRecord& node);
// No callbacks, metadata kept; false (nothing written) where not loaded, for "" or "ignore".
bool swap_node_keep_meta(const Position& pos, const NodeRecord& node);
// Writes air without the creation callback (the old node's removal callbacks run); nothing where not loaded.
void clear_node(const Position& pos);
// Digs as no one: the node's own dig action, else the standard dig with no digger (its drops
// handed out, creative mode's rule kept); nothing where not loaded.
void dig_node_as_world(const Position& pos);
// Nothing where not loaded; a node that holds no light answers its own glow.
std::optional<LightLevel> node_light(const Position& pos, std::optional<TimeOfDay> time_of_day = {});
// 0 where not loaded or for a node whose box is not leveled.
int read_node_level(const Position& pos);
// Clamped to the level bits; nothing where not loaded or for a node whose box is not leveled.
void write_node_level(const Position& pos, int level);
// Searches read unloaded places as "ignore"; a name matches the nodes stored under it, defined or
// not (none when the map holds none), and a "group:" entry the defined nodes rated in that group.
// The nearest match within `radius` on every axis, nearest shells first; nothing for a negative
// radius or a centre outside the world; a radius above 127 is cut to 127.
std::optional<Position> find_nearby_node(const Position& pos, int radius, const std::vector<std::string>& names);
std::optional<Position> find_nearby_node(const Position& pos, int radius, std::string_view name);
// Corners in any order, clamped to the world; a box of more than 16,777,216 cells finds nothing.
std::vector<Position> find_nodes_in_box(const Position& min, const Position& max,
                                        const std::vector<std::string>& names);

// An unknown name gets an id of its own (aliases resolved first); when no id is left, the
// id of "ignore", with an error in the log.
ContentId node_content_id(std::string_view name);
ContentId node_content_id(const std::string& name);
ContentId node_content_id(const char* name);
ContentId node_content_id(const NodeName& name);  // the quickest: a table read once asked
// "" for an id never handed out.
std::string content_name(ContentId id);
// An empty buffer, not loaded.
VoxelBuffer open_voxel_buffer();
// Copies the whole blocks holding the box (corners in any order, clamped to the world) and
// answers the copied box; cells of blocks not loaded read "ignore". A box of more than
// 33,554,432 cells is not copied: the buffer stays empty and not loaded.
std::pair<Position, Position> load_region(VoxelBuffer& buffer, const Position& min, const Position& max);
// Loads every block touching each box (corners in any order), generating where missing; they
// stay loaded for a while with no player near. Answers why not when a box reaches past the
// world's edge or is not a finite box, or when the blocks cannot all be loaded at once (too
// many, or a stored block that cannot be read); blocks loaded on the way stay loaded.
std::optional<std::string> load_boxes(const std::vector<std::pair<Position, Position>>& boxes);
// The staged list where there is one, else the copied one.
ContentList get_content_ids(const VoxelBuffer& buffer);
// Stages the list; refused (nothing staged) for a buffer not loaded or a list of another size.
void set_content_ids(VoxelBuffer& buffer, ContentList ids);
// Writes the staged content ("ignore" cells left as they are) and, where light_changed, param1
// back into the loaded blocks; blocks unloaded meanwhile are left out. Nothing for an unstaged,
// unlit buffer.
void commit_region(VoxelBuffer& buffer);
// As commit_region, and every cell whose staged content is not "ignore" is written whole, as
// write_node writes it but without callbacks: param2 from the buffer, param1 from the buffer
// where the new node keeps no light in it, and its metadata and timer cleared.
void commit_region_nodes(VoxelBuffer& buffer);
// Does nothing: committed blocks are already marked changed.
void refresh_region(VoxelBuffer& buffer);
// Every cell's light, each half clamped to 0..15; written back by commit_region when loaded.
void set_region_light(VoxelBuffer& buffer, RegionLight light);
// Light worked out inside the buffer alone, open sky above it; nothing for an empty buffer.
void compute_region_light(VoxelBuffer& buffer);
// Corners rounded and in any order.
BoxIndexer make_voxel_area(const Position& min_edge, const Position& max_edge);
// Not checked: a cell outside the box gives a number outside 1..volume.
std::int64_t area_index(const BoxIndexer& area, std::int64_t x, std::int64_t y, std::int64_t z);
bool area_contains(const BoxIndexer& area, double x, double y, double z);

// Grows only into loaded land; nothing, with an error in the log, when the trunk or leaves name
// no node or the angle is not finite.
void grow_lsystem_tree(const Position& pos, const LsystemTreeDef& def);
// The node and its six neighbours fall or drop off when unsupported (unloaded land holds them
// up), cascading up to 4096 moves; nothing outside the world.
void update_nodes_around(const Position& pos);

// Distinct for whole-number positions within +-2^20; farther ones are clamped to that range, NaN to 0.
std::int64_t position_hash(const Position& pos);
// The horizontal facing nearest the direction (with six_ways, straight up or down where y leads).
Facing facedir_from_direction(const Vector& dir, bool six_ways = false);
// Any whole number: taken modulo 24.
Vector direction_from_facedir(Facing facing);
Position pos_add(const Position& a, const Position& b);
Position pos_subtract(const Position& a, const Position& b);
double pos_distance(const Position& a, const Position& b);

}  // namespace platform
