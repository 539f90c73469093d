#pragma once
// The voxel world: nodes, light, levels, searches and bulk copies.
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
// Writes air without the creation callback; nothing where not loaded.
void clear_node(const Position& pos);
void dig_node_as_world(const Position& pos);
std::optional<LightLevel> node_light(const Position& pos, std::optional<TimeOfDay> time_of_day = {});
// 0 where not loaded or for a node whose box is not leveled.
int read_node_level(const Position& pos);
// Clamped to the level bits; nothing where not loaded or for a node whose box is not leveled.
void write_node_level(const Position& pos, int level);
std::optional<Position> find_nearby_node(const Position& pos, int radius, const std::vector<std::string>& names);
std::optional<Position> find_nearby_node(const Position& pos, int radius, std::string_view name);
std::vector<Position> find_nodes_in_box(const Position& min, const Position& max,
                                        const std::vector<std::string>& names);

// An unknown name gets an id of its own (aliases resolved first).
ContentId node_content_id(std::string_view name);
ContentId node_content_id(const std::string& name);
ContentId node_content_id(const char* name);
ContentId node_content_id(const NodeName& name);  // the quickest: a table read once asked
// "" for an id never handed out.
std::string content_name(ContentId id);
VoxelBuffer open_voxel_buffer();
std::pair<Position, Position> load_region(VoxelBuffer& buffer, const Position& min, const Position& max);
// Loads every block touching each box (corners in any order), generating where missing; they
// stay loaded for a while with no player near. Answers why not when a box reaches past the
// world's edge or is not a finite box, or when the blocks cannot all be loaded at once (too
// many, or a stored block that cannot be read); blocks loaded on the way stay loaded.
std::optional<std::string> load_boxes(const std::vector<std::pair<Position, Position>>& boxes);
ContentList get_content_ids(const VoxelBuffer& buffer);
void set_content_ids(VoxelBuffer& buffer, ContentList ids);
void commit_region(VoxelBuffer& buffer);
// As commit_region, and every cell whose staged content is not "ignore" is written whole, as
// write_node writes it but without callbacks: param2 from the buffer, param1 from the buffer
// where the new node keeps no light in it, and its metadata and timer cleared.
void commit_region_nodes(VoxelBuffer& buffer);
void refresh_region(VoxelBuffer& buffer);
void set_region_light(VoxelBuffer& buffer, RegionLight light);
void compute_region_light(VoxelBuffer& buffer);
BoxIndexer make_voxel_area(const Position& min_edge, const Position& max_edge);
std::int64_t area_index(const BoxIndexer& area, std::int64_t x, std::int64_t y, std::int64_t z);
bool area_contains(const BoxIndexer& area, double x, double y, double z);

void grow_lsystem_tree(const Position& pos, const LsystemTreeDef& def);
void update_nodes_around(const Position& pos);

std::int64_t position_hash(const Position& pos);
Facing facedir_from_direction(const Vector& dir, bool six_ways = false);
Vector direction_from_facedir(Facing facing);
Position pos_add(const Position& a, const Position& b);
Position pos_subtract(const Position& a, const Position& b);
double pos_distance(const Position& a, const Position& b);

} // namespace platform
