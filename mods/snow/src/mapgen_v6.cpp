// The snow-biome pass: on each new chunk, the cold columns get snow cover, frosted ground,
// ice on sand and water, icebergs, ice sheets and caves, dry shrubs, alpine stone and pines.
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "mods/snow/snow.hpp"
#include "mods/snow/src/mapgen.hpp"
#include "platform/hooks.hpp"
#include "platform/noise.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::snow_mapgen {

namespace {

using platform::ContentId;
using platform::Position;

struct Ids {
    ContentId air, ignore, grass, dirt_snow, tree, apple, leaves, jungleleaves, junglegrass, dry_shrub, papyrus, sand,
        stone, snow, snowblock, ice, water;

    static Ids look_up() {
        const auto id = [](const char* name) { return platform::node_content_id(name); };
        return {id("air"),
                id("ignore"),
                id("default:dirt_with_grass"),
                id("default:dirt_with_snow"),
                id("default:tree"),
                id("default:apple"),
                id("default:leaves"),
                id("default:jungleleaves"),
                id("default:junglegrass"),
                id("default:dry_shrub"),
                id("default:papyrus"),
                id("default:sand"),
                id("default:stone"),
                id("default:snow"),
                id("default:snowblock"),
                id("default:ice"),
                id("default:water_source")};
    }
};

enum class IceKind { cool, icebergs, icehole, icesheet, icecave };

IceKind ice_kind(double v) {
    if (v > 0) return IceKind::cool;
    if (v > -0.2) return IceKind::icebergs;
    if (v > -0.4) return IceKind::icehole;
    if (v > -0.6) return IceKind::icesheet;
    return IceKind::icecave;
}

const char* biome_to_string(int land) {
    switch (land) {
        case 1: return "snowy";
        case 2: return "plain";
        case 3: return "alpine";
        default: return "normal";
    }
}

const char* water_biome_to_string(int water) {
    switch (water) {
        case 1: return "cool";
        case 2: return "icebergs";
        case 3: return "icesheet";
        case 4: return "icecave";
        default: return "icehole";
    }
}

// Shoreline neighbours of a water surface, in the order they are tested.
constexpr int shore[6][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, -1}, {-1, 0}, {0, -1}};

// The chunk's kinds of land and water and its features, drawn in this order from the chunk's
// own seed (one draw is unused).
struct ChunkBiome {
    int land = 0;
    int water = 0;
    bool icy = false, shrubs = false, pines = false;
    bool smooth = false;

    static ChunkBiome draw(std::uint64_t seed, bool smooth) {
        platform::RandomSource pr = platform::seeded_random(static_cast<std::int64_t>(seed + 57));
        ChunkBiome b;
        b.land = platform::random_next(pr, 1, 5);
        b.water = platform::random_next(pr, 1, 5);
        b.icy = platform::random_next(pr, 1, 2) == 2;
        platform::random_next(pr, 1, 2);
        b.shrubs = platform::random_next(pr, 1, 2) == 1;
        b.pines = platform::random_next(pr, 1, 2) == 1;
        b.smooth = smooth;
        return b;
    }
    bool snowy() const { return land == 1; }
    bool alpine() const { return land == 3; }
    // A column no colder than this is left as it is.
    double coldest_kept() const { return (smooth && !snowy()) || alpine() ? 0.43 : snow_biome_cold; }
};

// The chunk's columns, x fastest, as the 2D noise maps list them.
struct ColumnGrid {
    int x0, z0, x1, z1, side;
    std::size_t index(int x, int z) const {
        return static_cast<std::size_t>(x - x0) + static_cast<std::size_t>(z - z0) * static_cast<std::size_t>(side);
    }
};

double value_at(const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; }

// Whether some column of the chunk is colder than the biome keeps: a chunk without one is not read.
bool any_column_cold(const std::vector<double>& cold, const ColumnGrid& grid, const ChunkBiome& biome) {
    for (int z = grid.z0; z <= grid.z1; ++z)
        for (int x = grid.x0; x <= grid.x1; ++x)
            if (value_at(cold, grid.index(x, z)) > biome.coldest_kept()) return true;
    return false;
}

// The snow pass over one chunk's content: one column at a time, the ground sought from the top.
class ChunkPass {
public:
    ChunkPass(const platform::BoxIndexer& area, platform::ContentList& data, const Ids& id, const ChunkBiome& biome,
              platform::RandomSource& pr)
        : area_(area), data_(data), id_(id), biome_(biome), pr_(pr), low_y_(static_cast<int>(area.min_edge.y)) {}

    // Changes the column (x, z) of cold value c between heights y0 and y1, where its ground is
    // covered, frozen or cleared; true when it lies in the biome.
    bool column(int x, int z, int y0, int y1, double c, double ice_value) {
        const bool in_biome = column_in_biome(c);
        // Below 0.43 a column outside the biome is never changed, so its ground is not sought.
        if (!in_biome && !(biome_.alpine() && c > 0.43)) return false;
        const int gy = ground_height(x, z, y0, y1);
        if (gy < y0) return false;
        if (!in_biome) {
            clear_tree_top(x, gy, z);
            return false;
        }
        cover_ground(x, gy, z, c, ice_value);
        return true;
    }

private:
    bool inside(int x, int y, int z) const { return area_.contains(x, y, z); }
    ContentId& at(int x, int y, int z) { return data_[area_.index(x, y, z)]; }
    void set(int x, int y, int z, ContentId v) {
        if (inside(x, y, z)) at(x, y, z) = v;
    }

    // Smooth biomes fade out between cold 0.73 and 0.43 by a draw per column.
    bool column_in_biome(double c) {
        if (!biome_.smooth || biome_.snowy()) return c > snow_biome_cold;
        if (c > 0.73) return true;
        return c > 0.43 && platform::random_next(pr_, 0, 29) > (0.73 - c) * 100;
    }

    // The highest node of the column that is neither air nor unloaded; below y0 when none.
    int ground_height(int x, int z, int y0, int y1) {
        int gy = y1;
        while (gy >= y0 && (!inside(x, gy, z) || at(x, gy, z) == id_.air || at(x, gy, z) == id_.ignore)) --gy;
        return gy;
    }

    // From y down to `bottom` (and the box's lowest layer), while `go` says so for each node.
    template <class F> void walk_down(int x, int y, int z, int bottom, F go) {
        for (int yy = y; yy >= bottom && yy >= low_y_; --yy)
            if (!go(at(x, yy, z))) break;
    }

    void stone_down(int x, int y, int z) {
        walk_down(x, y, z, -6, [&](ContentId& n) {
            if (n == id_.stone) return false;
            n = id_.stone;
            return true;
        });
    }

    // Alpine land just outside the biome loses the trees standing on its ground.
    void clear_tree_top(int x, int gy, int z) {
        const ContentId ground = at(x, gy, z);
        if (ground != id_.leaves && ground != id_.jungleleaves) return;
        walk_down(x, gy, z, -16, [&](ContentId& n) {
            if (n != id_.leaves && n != id_.jungleleaves && n != id_.tree && n != id_.air && n != id_.apple)
                return false;
            n = id_.air;
            return true;
        });
    }

    void cover_ground(int x, int gy, int z, double c, double ice_value) {
        ContentId& ground = at(x, gy, z);
        if (ground == id_.grass) {
            cover_grass(x, gy, z, c);
        } else if (ground == id_.sand) {
            if (biome_.icy) ground = id_.ice;
            else set(x, gy + 1, z, id_.snow);
        } else if (ground == id_.leaves || ground == id_.jungleleaves || ground == id_.apple) {
            set(x, gy + 1, z, id_.snow);
            if (biome_.alpine()) stone_down(x, gy, z);
        } else if (ground == id_.junglegrass) {
            ground = id_.dry_shrub;
        } else if (ground == id_.papyrus) {
            for (int y = gy; y >= gy - 4 && inside(x, y, z); --y)
                if (at(x, y, z) == id_.papyrus) {
                    ground = id_.snow;
                    at(x, y, z) = id_.snowblock;
                }
        } else if (ground == id_.water) {
            freeze_water(x, gy, z, ice_kind(ice_value));
        }
    }

    void cover_grass(int x, int gy, int z, double c) {
        ContentId& ground = at(x, gy, z);
        if (biome_.alpine() && c > snow_biome_cold) {
            set(x, gy + 1, z, id_.snow);
            stone_down(x, gy, z);
        } else if (biome_.shrubs && platform::random_next(pr_, 1, 28) == 1) {
            ground = id_.dirt_snow;
            set(x, gy + 1, z, id_.dry_shrub);
        } else if (biome_.pines && platform::random_next(pr_, 1, 36) == 1) {
            ground = id_.dirt_snow;
            snow().buffer_pine({double(x), double(gy + 1), double(z)}, area_, data_);
        } else if (biome_.snowy() && c > 0.63) {
            set(x, gy + 1, z, id_.snowblock);
        } else {
            ground = id_.dirt_snow;
            set(x, gy + 1, z, id_.snow);
        }
    }

    void freeze_water(int x, int gy, int z, IceKind kind) {
        ContentId& ground = at(x, gy, z);
        switch (kind) {
            case IceKind::cool:
            case IceKind::icebergs:
                if (freezes(x, gy, z, kind)) ground = id_.ice;
                break;
            case IceKind::icehole:
                if (platform::random_next(pr_, 1, 10) > 1) ground = id_.ice;
                break;
            case IceKind::icesheet: ground = id_.ice; break;
            case IceKind::icecave:
                ground = id_.ice;
                walk_down(x, gy - 1, z, -33, [&](ContentId& n) {
                    if (n != id_.water) return false;
                    n = id_.air;
                    return true;
                });
                break;
        }
    }

    // A cool or iceberg surface freezes at a shore, on ground, or now and then as an iceberg.
    bool freezes(int x, int y, int z, IceKind kind) {
        const bool r = platform::random_next(pr_, 1, 4) == 1;
        for (const auto& d : shore) {
            if (!inside(x + d[0], y, z + d[1])) continue;
            const ContentId n = at(x + d[0], y, z + d[1]);
            if ((n != id_.water && n != id_.ice && n != id_.air && n != id_.ignore) || (n == id_.ice && r)) return true;
        }
        if (inside(x, y - 1, z)) {
            const ContentId n = at(x, y - 1, z);
            if (n != id_.water && n != id_.ice && n != id_.air) return true;
        }
        return platform::random_next(pr_, 1, 6) == 1 && kind == IceKind::icebergs;
    }

    const platform::BoxIndexer& area_;
    platform::ContentList& data_;
    const Ids& id_;
    const ChunkBiome& biome_;
    platform::RandomSource& pr_;
    int low_y_;
};

void report_time(const ChunkBiome& biome, int x0, int z0, std::clock_t started) {
    const double ms = 1000.0 * static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    platform::console_line(std::string("[snow] ") + biome_to_string(biome.land) + " and " +
                           water_biome_to_string(biome.water) + " x " + std::to_string(x0) + " z " +
                           std::to_string(z0) + " time " + std::to_string(static_cast<long>(std::ceil(ms))) + " ms");
}

void chunk_pass(platform::VoxelBuffer& vm, const Position& minp, const Position& maxp, std::uint64_t seed) {
    const std::clock_t started = std::clock();
    const bool debug = snow().on("debug");
    const ChunkBiome biome = ChunkBiome::draw(seed, snow().on("smooth_biomes"));
    const Ids id = Ids::look_up();

    const int s = static_cast<int>(maxp.x - minp.x) + 1;
    const platform::NoiseSize size{s, s, s};
    const platform::Vector2 origin{minp.x, minp.z};
    const std::vector<double> cold = platform::noise_map_2d_flat(platform::perlin_noise_map(np_cold(), size), origin);
    const int x0 = static_cast<int>(minp.x), x1 = static_cast<int>(maxp.x);
    const int y0 = static_cast<int>(minp.y), y1 = static_cast<int>(maxp.y);
    const int z0 = static_cast<int>(minp.z), z1 = static_cast<int>(maxp.z);
    const ColumnGrid grid{x0, z0, x1, z1, s};
    if (!any_column_cold(cold, grid, biome)) return;

    const platform::BoxIndexer area = platform::make_voxel_area(vm.min_edge, vm.max_edge);
    platform::ContentList data = platform::get_content_ids(vm);
    const std::vector<double> icy_noise =
        platform::noise_map_2d_flat(platform::perlin_noise_map(np_ice(), size), origin);
    platform::RandomSource pr = platform::seeded_random(static_cast<std::int64_t>(seed + 68));

    ChunkPass pass(area, data, id, biome, pr);
    bool touched = false;
    for (int z = grid.z0; z <= grid.z1; ++z)
        for (int x = grid.x0; x <= grid.x1; ++x) {
            const std::size_t ni = grid.index(x, z);
            touched |= pass.column(x, z, y0, y1, value_at(cold, ni), value_at(icy_noise, ni));
        }

    // The chunk is lit after the passes; an unchanged one is not written back.
    if (data.raw() != vm.content.raw()) platform::set_content_ids(vm, std::move(data));
    if (touched && debug) report_time(biome, x0, z0, started);
}

}  // namespace

void register_chunk_pass() { platform::on_chunk_generated_in_buffer(chunk_pass); }

}  // namespace mods::snow_mapgen

namespace mods::snow_files {

void mapgen_v6() { snow_mapgen::register_chunk_pass(); }

}  // namespace mods::snow_files
