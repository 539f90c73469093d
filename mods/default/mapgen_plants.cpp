// The base world's plant passes: papyrus beside water, cacti on desert sand, and grass and
// dry shrubs, scattered over cells of each chunk that spans the heights 0 to 2.
#include <cmath>
#include <string>

#include "mods/default/default.hpp"
#include "mods/default/mapgen.hpp"
#include "mods/default/mapgen_cells.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using mapgen_cells::CellPass;
using platform::Position;

// Shared by the three passes, so their cells start from the same generator seed. The passes differ
// in noise, amount and, for papyrus, cell size.
constexpr std::int64_t plant_seed_offset = 1;

// Writes `node` upward from pos, at most `size` nodes, stopping at the first node that is not
// replaceable or that lies outside `within`.
void make_column(const Position& pos, int size, const char* node, const std::optional<NodeBox>& within) {
    for (int i = 0; i < size; ++i) {
        const Position p{pos.x, pos.y + i, pos.z};
        // Ends the column instead of skipping the node, so a plant has no gaps and does not
        // continue above an obstacle.
        if (within && !within->contains(p)) return;
        if (!mapgen_cells::is_replaceable(p)) return;
        platform::write_node(p, {node});
    }
}

// These give the tries less one, and a negative result means none. A noise of 0.5 gives 2 here and
// so three tries; below about 0.44 there are none. Rounding down matters, since a plain cast would
// turn -0.5 into 0 and allow a try.
int papyrus_amount(double v) { return static_cast<int>(std::floor(v * 45 - 20)); }
// A noise of 0.5 gives 0, one try, and 1 gives 3, four tries; below 0.5 there are none.
int cactus_amount(double v) { return static_cast<int>(std::floor(v * 6 - 3)); }
// The cube keeps the sign, so negative noise gives no grass. A noise of 0.5 gives 1, or two tries.
int grass_amount(double v) { return static_cast<int>(std::floor(v * v * v * 9)); }

// Looks for soil at height 1 only and plants from height 2, so it does not need find_ground.
void papyrus_pass(const NodeBox& chunk, std::uint64_t seed) {
    const CellPass pass{platform::perlin_noise(354, 3, 0.7, 100), 8, papyrus_amount, plant_seed_offset};
    mapgen_cells::for_each_try(pass, chunk, seed, [&](mapgen_cells::Try t) {
        const Position soil{double(t.x), 1, double(t.z)};
        if (platform::read_node(soil).name != "default:dirt_with_grass") return;
        // The water must lie within one node of the soil.
        if (!platform::find_nearby_node(soil, 1, "default:water_source")) return;
        // The height is drawn only after the checks, from the cell's own generator, so a plant
        // that is placed shifts the columns of the later tries in its cell.
        default_().make_papyrus({soil.x, 2, soil.z}, platform::random_next(t.random, 2, 4), chunk);
    });
}

void cactus_pass(const NodeBox& chunk, std::uint64_t seed) {
    const CellPass pass{platform::perlin_noise(230, 3, 0.6, 100), 16, cactus_amount, plant_seed_offset};
    mapgen_cells::for_each_try(pass, chunk, seed, [&](mapgen_cells::Try t) {
        const auto ground = mapgen_cells::find_ground(t.x, t.z);
        if (!ground || ground->name != "default:desert_sand") return;
        // Ground is searched up to height 30 whatever the chunk's top, so the foot may lie above
        // the chunk; make_column then writes nothing.
        default_().make_cactus({double(t.x), double(ground->height + 1), double(t.z)},
                               platform::random_next(t.random, 3, 4), chunk);
    });
}

void grass_pass(const NodeBox& chunk, std::uint64_t seed) {
    const CellPass pass{platform::perlin_noise(329, 3, 0.6, 100), 16, grass_amount, plant_seed_offset};
    mapgen_cells::for_each_try(pass, chunk, seed, [&](mapgen_cells::Try t) {
        const auto ground = mapgen_cells::find_ground(t.x, t.z);
        if (!ground) return;
        const Position p{double(t.x), double(ground->height + 1), double(t.z)};
        // This pass writes its node directly, so it makes the two checks that make_column does for
        // the others.
        if (!chunk.contains(p) || !mapgen_cells::is_replaceable(p)) return;
        if (ground->name == "default:desert_sand") {
            platform::write_node(p, {"default:dry_shrub"});
        } else if (ground->name == "default:dirt_with_grass") {
            // Picks one of the five nodes "default:grass_1" to "default:grass_5".
            platform::write_node(p, {"default:grass_" + std::to_string(platform::random_next(t.random, 1, 5))});
        }
    });
}

}  // namespace

// With no box given, the column ends only at its size or at a node that is not replaceable.
void DefaultTable::make_papyrus(const Position& pos, int size, const std::optional<NodeBox>& within) const {
    make_column(pos, size, "default:papyrus", within);
}

void DefaultTable::make_cactus(const Position& pos, int size, const std::optional<NodeBox>& within) const {
    make_column(pos, size, "default:cactus", within);
}

namespace default_mapgen {

// The order matters where columns coincide: a later pass finds the papyrus or cactus already
// standing as the column's ground, matches neither soil name and leaves the column alone.
void plant_passes(const NodeBox& chunk, std::uint64_t seed) {
    if (!mapgen_cells::spans_ground_level(chunk)) return;
    papyrus_pass(chunk, seed);
    cactus_pass(chunk, seed);
    grass_pass(chunk, seed);
}

}  // namespace default_mapgen

}  // namespace mods
