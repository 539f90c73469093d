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
    ContentId air, ignore, grass, dirt_snow, tree, apple, leaves, jungleleaves, junglegrass, dry_shrub, papyrus,
        sand, stone, snow, snowblock, ice, water;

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

class ChunkPass {
public:
    ChunkPass(const platform::BoxIndexer& area, platform::ContentList& data, const Ids& id)
        : area_(area), data_(data), id_(id), low_y_(static_cast<int>(area.min_edge.y)) {}

    bool inside(int x, int y, int z) const { return area_.contains(x, y, z); }
    ContentId& at(int x, int y, int z) { return data_[area_.index(x, y, z)]; }
    void set(int x, int y, int z, ContentId v) {
        if (inside(x, y, z)) at(x, y, z) = v;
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

    // A cool or iceberg surface freezes at a shore, on ground, or now and then as an iceberg.
    bool freezes(int x, int y, int z, IceKind kind, platform::RandomSource& pr) {
        const bool r = platform::random_next(pr, 1, 4) == 1;
        for (const auto& d : shore) {
            if (!inside(x + d[0], y, z + d[1])) continue;
            const ContentId n = at(x + d[0], y, z + d[1]);
            if ((n != id_.water && n != id_.ice && n != id_.air && n != id_.ignore) || (n == id_.ice && r)) return true;
        }
        if (inside(x, y - 1, z)) {
            const ContentId n = at(x, y - 1, z);
            if (n != id_.water && n != id_.ice && n != id_.air) return true;
        }
        return platform::random_next(pr, 1, 6) == 1 && kind == IceKind::icebergs;
    }

private:
    const platform::BoxIndexer& area_;
    platform::ContentList& data_;
    const Ids& id_;
    int low_y_;
};

void chunk_pass(platform::VoxelBuffer& vm, const Position& minp, const Position& maxp, std::uint64_t seed) {
    const std::clock_t started = std::clock();
    const bool debug = snow().on("debug");
    const bool smooth = snow().on("smooth_biomes");
    const Ids id = Ids::look_up();

    const int s = static_cast<int>(maxp.x - minp.x) + 1;
    const platform::NoiseSize size{s, s, s};
    const platform::Vector2 origin{minp.x, minp.z};
    const std::vector<double> cold = platform::noise_map_2d_flat(platform::perlin_noise_map(np_cold(), size), origin);
    const auto value = [](const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; };

    platform::RandomSource pr = platform::seeded_random(static_cast<std::int64_t>(seed + 57));
    const int land = platform::random_next(pr, 1, 5);
    const int water_biome = platform::random_next(pr, 1, 5);
    const bool icy = platform::random_next(pr, 1, 2) == 2;
    platform::random_next(pr, 1, 2);
    const bool shrubs = platform::random_next(pr, 1, 2) == 1;
    const bool pines = platform::random_next(pr, 1, 2) == 1;
    const bool snowy = land == 1, alpine = land == 3;

    const int x0 = static_cast<int>(minp.x), x1 = static_cast<int>(maxp.x);
    const int y0 = static_cast<int>(minp.y), y1 = static_cast<int>(maxp.y);
    const int z0 = static_cast<int>(minp.z), z1 = static_cast<int>(maxp.z);
    // A column no colder than this is left as it is; a chunk of such columns only is not read.
    const double coldest_kept = (smooth && !snowy) || alpine ? 0.43 : snow_biome_cold;
    bool any_cold = false;
    for (int z = z0; z <= z1 && !any_cold; ++z)
        for (int x = x0; x <= x1 && !any_cold; ++x)
            any_cold = value(cold, static_cast<std::size_t>(x - x0) + static_cast<std::size_t>(z - z0) * s) > coldest_kept;
    if (!any_cold) return;

    const platform::BoxIndexer area = platform::make_voxel_area(vm.min_edge, vm.max_edge);
    platform::ContentList data = platform::get_content_ids(vm);
    const std::vector<double> icy_noise = platform::noise_map_2d_flat(platform::perlin_noise_map(np_ice(), size), origin);
    platform::RandomSource pr2 = platform::seeded_random(static_cast<std::int64_t>(seed + 68));

    ChunkPass pass(area, data, id);
    bool touched = false;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t ni = static_cast<std::size_t>(x - x0) + static_cast<std::size_t>(z - z0) * s;
            const double c = value(cold, ni);
            bool in_biome = false;
            if (smooth && !snowy) {
                if (c > 0.73)
                    in_biome = true;
                else if (c > 0.43)
                    in_biome = platform::random_next(pr2, 0, 29) > (0.73 - c) * 100;
            } else {
                in_biome = c > snow_biome_cold;
            }
            // Below 0.43 a column outside the biome is never changed, so its ground is not sought.
            if (!in_biome && !(alpine && c > 0.43)) continue;

            int gy = y1;
            while (gy >= y0 && (!pass.inside(x, gy, z) || pass.at(x, gy, z) == id.air || pass.at(x, gy, z) == id.ignore))
                --gy;
            if (gy < y0) continue;
            ContentId& ground = pass.at(x, gy, z);

            if (!in_biome) {
                if (ground == id.leaves || ground == id.jungleleaves)
                    pass.walk_down(x, gy, z, -16, [&](ContentId& n) {
                        if (n != id.leaves && n != id.jungleleaves && n != id.tree && n != id.air && n != id.apple)
                            return false;
                        n = id.air;
                        return true;
                    });
                continue;
            }
            touched = true;

            if (ground == id.grass) {
                if (alpine && c > snow_biome_cold) {
                    pass.set(x, gy + 1, z, id.snow);
                    pass.stone_down(x, gy, z);
                } else if (shrubs && platform::random_next(pr2, 1, 28) == 1) {
                    ground = id.dirt_snow;
                    pass.set(x, gy + 1, z, id.dry_shrub);
                } else if (pines && platform::random_next(pr2, 1, 36) == 1) {
                    ground = id.dirt_snow;
                    snow().buffer_pine({double(x), double(gy + 1), double(z)}, area, data);
                } else if (snowy && c > 0.63) {
                    pass.set(x, gy + 1, z, id.snowblock);
                } else {
                    ground = id.dirt_snow;
                    pass.set(x, gy + 1, z, id.snow);
                }
            } else if (ground == id.sand) {
                if (icy)
                    ground = id.ice;
                else
                    pass.set(x, gy + 1, z, id.snow);
            } else if (ground == id.leaves || ground == id.jungleleaves || ground == id.apple) {
                pass.set(x, gy + 1, z, id.snow);
                if (alpine) pass.stone_down(x, gy, z);
            } else if (ground == id.junglegrass) {
                ground = id.dry_shrub;
            } else if (ground == id.papyrus) {
                for (int y = gy; y >= gy - 4 && pass.inside(x, y, z); --y)
                    if (pass.at(x, y, z) == id.papyrus) {
                        ground = id.snow;
                        pass.at(x, y, z) = id.snowblock;
                    }
            } else if (ground == id.water) {
                const IceKind kind = ice_kind(value(icy_noise, ni));
                switch (kind) {
                case IceKind::cool:
                case IceKind::icebergs:
                    if (pass.freezes(x, gy, z, kind, pr2)) ground = id.ice;
                    break;
                case IceKind::icehole:
                    if (platform::random_next(pr2, 1, 10) > 1) ground = id.ice;
                    break;
                case IceKind::icesheet: ground = id.ice; break;
                case IceKind::icecave:
                    ground = id.ice;
                    pass.walk_down(x, gy - 1, z, -33, [&](ContentId& n) {
                        if (n != id.water) return false;
                        n = id.air;
                        return true;
                    });
                    break;
                }
            }
        }
    }

    // The chunk is lit after the passes; an unchanged one is not written back.
    if (data.raw() != vm.content.raw()) platform::set_content_ids(vm, std::move(data));

    if (touched && debug) {
        const double ms = 1000.0 * static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
        platform::console_line(std::string("[snow] ") + biome_to_string(land) + " and " +
                               water_biome_to_string(water_biome) + " x " + std::to_string(x0) + " z " +
                               std::to_string(z0) + " time " + std::to_string(static_cast<long>(std::ceil(ms))) +
                               " ms");
    }
}

} // namespace

void register_chunk_pass() { platform::on_chunk_generated_in_buffer(chunk_pass); }

} // namespace mods::snow_mapgen

namespace mods::snow_files {

void mapgen_v6() { snow_mapgen::register_chunk_pass(); }

} // namespace mods::snow_files
