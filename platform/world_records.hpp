#pragma once
// World rules, generation, noise and bulk map access.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/closed_set.hpp"
#include "platform/geometry.hpp"
#include "platform/node_record.hpp"

namespace platform {

struct PeriodicNodeAction {
    std::vector<std::string> node_names;  // names and "group:" entries
    std::vector<std::string> neighbors;   // empty = no neighbour test
    double interval = 1;
    int chance = 1;
    std::function<void(const Position&, const NodeRecord&, int active_objects, int wider_active_objects)> action;
};

// Ores are scattered in clusters; no other kind is made.
enum class OreKindId : std::uint8_t { scatter };
struct OreKind : ClosedSet<OreKind, OreKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(OreKind)
    static constexpr std::array<std::string_view, 1> words{"scatter"};
};

struct OreDef {
    OreKind ore_kind = "scatter";
    std::string ore;
    std::string wherein;
    int cluster_scarcity = 8 * 8 * 8;
    int cluster_ore_count = 1;
    int cluster_size = 1;
    int height_min = -31000;
    int height_max = 31000;
    std::string flags;
    int ore_param2 = 0;
};

// A tree's trunk node: one node, a 2x2 column, or a cross of five.
enum class TrunkTypeId : std::uint8_t { single, double_column, crossed };
struct TrunkType : ClosedSet<TrunkType, TrunkTypeId> {
    PLATFORM_CLOSED_SET_MEMBERS(TrunkType)
    static constexpr std::array<std::string_view, 3> words{"single", "double", "crossed"};
};

struct LsystemTreeDef {
    std::string axiom;
    std::string rules_a, rules_b;
    std::string trunk, leaves;
    double angle = 90;
    int iterations = 1;
    int random_level = 0;
    TrunkType trunk_type = "single";
    bool thin_branches = false;
};

struct MapGeneratorParams {
    std::optional<std::string> mgname;
};

struct NoiseParams {
    double offset = 0;
    double scale = 1;
    Vector spread{250, 250, 250};
    std::int64_t seed = 0;
    int octaves = 3;
    double persistence = 0.6;
};

// Noise over the plane (perlin_noise): its parameters and the world seed it belongs to.
// An unusable noise (parameters that describe none) reads 0 everywhere.
struct Noise2D {
    NoiseParams params;
    std::uint64_t world_seed = 0;
    bool usable = false;
};

// Bulk noise over a box (perlin_noise_map); an unusable map gives empty lists.
struct NoiseMap {
    NoiseParams params;
    int size_x = 0, size_y = 0, size_z = 0;
    std::uint64_t world_seed = 0;
    bool usable = false;
};

// A seeded random sequence carried by value: the generator's whole state. A copy draws
// the same numbers as the original from the point where it was copied.
struct RandomSource {
    std::uint64_t state = 0;
    std::uint64_t increment = 1;
};

using ContentId = std::uint16_t;

// Numbers the whole-number cells of a box 1..n, x fastest, then y, then z.
struct BoxIndexer {
    Position min_edge, max_edge;

    std::int64_t size_x() const { return static_cast<std::int64_t>(max_edge.x - min_edge.x) + 1; }
    std::int64_t size_y() const { return static_cast<std::int64_t>(max_edge.y - min_edge.y) + 1; }
    std::int64_t size_z() const { return static_cast<std::int64_t>(max_edge.z - min_edge.z) + 1; }
    std::int64_t volume() const { return size_x() * size_y() * size_z(); }

    std::int64_t index(std::int64_t x, std::int64_t y, std::int64_t z) const {
        const auto sx = size_x(), sy = size_y();
        return 1 + (x - static_cast<std::int64_t>(min_edge.x)) + (y - static_cast<std::int64_t>(min_edge.y)) * sx +
               (z - static_cast<std::int64_t>(min_edge.z)) * sx * sy;
    }
    bool contains(double x, double y, double z) const {
        return x >= min_edge.x && x <= max_edge.x && y >= min_edge.y && y <= max_edge.y && z >= min_edge.z &&
               z <= max_edge.z;
    }
};

// A flat list of content ids numbered from 1, in BoxIndexer order.
class ContentList {
public:
    ContentList() = default;
    explicit ContentList(std::vector<ContentId> ids) : ids_(std::move(ids)) {}

    ContentId& operator[](std::int64_t number) { return ids_[static_cast<std::size_t>(number - 1)]; }
    ContentId operator[](std::int64_t number) const { return ids_[static_cast<std::size_t>(number - 1)]; }
    std::int64_t size() const { return static_cast<std::int64_t>(ids_.size()); }
    std::vector<ContentId>& raw() { return ids_; }
    const std::vector<ContentId>& raw() const { return ids_; }

private:
    std::vector<ContentId> ids_;
};

// A copy of a box of the map, read and written back in one go.
struct VoxelBuffer {
    Position min_edge, max_edge;
    ContentList content;
    std::vector<std::uint8_t> param1;
    std::vector<std::uint8_t> param2;
    std::optional<ContentList> staged;  // set_content_ids
    bool loaded = false;
    bool light_changed = false;  // param1 was set or computed; commit_region writes it back
};

struct RegionLight {
    int day = 0, night = 0;
};

}  // namespace platform
