// The generator choice at map-generator start, and the two pine makers.
#include "mods/snow/src/mapgen.hpp"

#include <string>

#include "mods/snow/snow.hpp"
#include "platform/hooks.hpp"
#include "platform/noise.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_mapgen {

using platform::Position;

// Seed, octaves, persistence and spread must stay equal to the numbers in cold_at. Otherwise the
// chunk pass would lay its biome in other columns than those where snowfall and pines look for it.
platform::NoiseParams np_cold() {
    platform::NoiseParams p;
    p.offset = 0;
    p.scale = 1;
    p.spread = {150, 150, 150};
    p.seed = 112;
    p.octaves = 3;
    p.persistence = 0.5;
    return p;
}

// A spread of 80 against 150 for the cold makes the ice kinds change over shorter distances than
// the biome itself.
platform::NoiseParams np_ice() {
    platform::NoiseParams p;
    p.offset = 0;
    p.scale = 1;
    p.spread = {80, 80, 80};
    p.seed = 322345;
    p.octaves = 3;
    p.persistence = 0.5;
    return p;
}

double cold_at(double x, double z) { return platform::noise_2d(platform::perlin_noise(112, 3, 0.5, 150), {x, z}); }

// A and B are each replaced once, as there is one iteration. The brackets bring the turtle back to
// the trunk after each ring of needles, G moves it on without drawing, and the last ff makes a tip
// of two needles.
platform::LsystemTreeDef pine_tree() {
    platform::LsystemTreeDef def;
    def.axiom = "TABff";
    def.rules_a = "[&T+f+ff+ff+ff+f]GA";
    def.rules_b = "[&T+f+Gf+Gf+Gf]GB";
    def.trunk = "default:tree";
    def.leaves = "snow:needles";
    def.angle = 90;
    def.iterations = 1;
    def.random_level = 0;
    def.trunk_type = "single";
    def.thin_branches = true;
    return def;
}

platform::LsystemTreeDef xmas_tree() {
    platform::LsystemTreeDef def = pine_tree();
    def.leaves = "snow:needles_decorated";
    return def;
}

namespace {

// Offsets as {x, z} around the trunk, shared by both pine makers.
constexpr int corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Draws the pine into the chunk's content list and leaves the live map alone; the caller writes
// the list back. Parts outside the box are dropped, so a pine at its edge is cut off.
void buffer_pine(const Position& p, const platform::BoxIndexer& area, platform::ContentList& data) {
    const auto air = platform::node_content_id("air");
    const auto snow_layer = platform::node_content_id("default:snow");
    const auto tree = platform::node_content_id("default:tree");
    const auto needles = platform::node_content_id("snow:needles");
    const auto cell = [&](int dx, int dy, int dz) -> platform::ContentId* {
        const double x = p.x + dx, y = p.y + dy, z = p.z + dz;
        if (!area.contains(x, y, z)) return nullptr;
        return &data[area.index(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
                                static_cast<std::int64_t>(z))];
    };
    const auto put = [&](int dx, int dy, int dz, platform::ContentId id) {
        if (auto* c = cell(dx, dy, dz)) *c = id;
    };
    // Cold is sampled for the cell's own column, since a pine at the border of the biome can reach
    // one node beyond it.
    const auto snow_if_cold = [&](int dx, int dy, int dz) {
        if (cell(dx, dy, dz) && cold_at(p.x + dx, p.z + dz) > snow_biome_cold) put(dx, dy, dz, snow_layer);
    };

    // Only snow layers at the foot are removed; other nodes there stay.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if (auto* c = cell(dx, 0, dz); c && *c == snow_layer) *c = air;
    // The trunk takes heights 0 to 4. The needle rings use only the eight columns around it, so
    // they never overwrite it.
    for (int dy = 0; dy <= 4; ++dy) put(0, dy, 0, tree);
    for (int dy = 1; dy <= 2; ++dy) {
        for (const auto& c : corners) put(c[0], dy, c[1], needles);
        for (const auto& s : sides) put(s[0], dy, s[1], needles);
    }
    for (int dy = 3; dy <= 4; ++dy)
        for (const auto& s : sides) put(s[0], dy, s[1], needles);
    put(0, 5, 0, needles);
    put(0, 6, 0, needles);
    // Snow goes on the lowest free cell above each needle column: the corners end at height 2, the
    // sides at 4 and the tip at 6, hence 3, 5 and 7.
    for (const auto& c : corners) snow_if_cold(c[0], 3, c[1]);
    for (const auto& s : sides) snow_if_cold(s[0], 5, s[1]);
    snow_if_cold(0, 7, 0);
}

// Writes the node only where the place is air or not loaded.
void set_where_free(const Position& p, const char* name) {
    const platform::NodeName there = platform::read_node(p).name;
    if (there == "air" || there == "ignore") platform::write_node(p, {name});
}

// Works on the live map, for a single tree. The snow around the foot is cleared first, here with
// full snow blocks as well as layers.
void make_pine(const Position& p, bool snow_on_it, bool christmas) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const Position q{p.x + dx, p.y, p.z + dz};
            const platform::NodeName name = platform::read_node(q).name;
            if (name == "default:snow" || name == "default:snowblock") platform::clear_node(q);
        }
    if (christmas) {
        platform::clear_node(p);
        platform::grow_lsystem_tree(p, xmas_tree());
    } else {
        platform::grow_lsystem_tree(p, pine_tree());
    }
    const auto at = [&](int dx, int dy, int dz) { return Position{p.x + dx, p.y + dy, p.z + dz}; };
    if (snow_on_it) {
        // Corners and sides get snow without a cold test, unlike in buffer_pine; only the tip asks
        // for a cold column.
        for (const auto& c : corners) set_where_free(at(c[0], 3, c[1]), "default:snow");
        for (const auto& s : sides) set_where_free(at(s[0], 5, s[1]), "default:snow");
    }
    // The star takes the place of the snow on the tip, so a Christmas tree never gets both.
    if (christmas) set_where_free(at(0, 7, 0), "snow:star_lit");
    else if (snow_on_it && cold_at(p.x, p.z) > snow_biome_cold) set_where_free(at(0, 7, 0), "default:snow");
}

}  // namespace

}  // namespace mods::snow_mapgen

namespace mods {

void SnowTable::buffer_pine(const platform::Position& pos, const platform::BoxIndexer& area,
                            platform::ContentList& data) const {
    // The namespace must stay: a bare buffer_pine would name this member and call itself without
    // end.
    snow_mapgen::buffer_pine(pos, area, data);
}

void SnowTable::make_pine(const platform::Position& pos, bool snow_on_it, bool christmas) const {
    snow_mapgen::make_pine(pos, snow_on_it, christmas);
}

}  // namespace mods

namespace mods::snow_files {

// The choice waits for the generator's start, when its parameters are handed over. With no name
// given it warns and takes the v6 pass; both passes register the same chunk function.
void mapgen() {
    platform::on_mapgen_init([](const platform::MapGeneratorParams& params) {
        std::string name;
        if (params.mgname) name = *params.mgname;
        else platform::console_line("[MOD] Snow Biomes: WARNING! mapgen could not be identifyed!");
        if (name == "v7") mapgen_v7();
        else mapgen_v6();
    });
}

}  // namespace mods::snow_files
