/*
 * Derives each column's surface, ground and growth from seven noise fields and a per-column hash.
 * The bulk and single-column entry points both sample the fields into a Sample and pass it to
 * classify, which holds the rules, so they agree on any column. Nothing is carried from one column
 * to the next, which lets chunks be generated in any order.
 */
#include "engine/mapgen/terrain_shape.hpp"

#include <algorithm>
#include <cmath>

#include "engine/mapgen/hashing.hpp"

namespace engine::mapgen {
namespace {

platform::NoiseParams params(std::int64_t seed, int octaves, double persistence, double spread) {
    platform::NoiseParams p;
    p.seed = seed;
    p.octaves = octaves;
    p.persistence = persistence;
    p.spread = {spread, spread, spread};
    return p;
}

// Dereferences the result unchecked, so the parameters must be ones that Noise::make accepts.
Noise make_noise(const platform::NoiseParams& p, std::uint64_t world_seed) { return *Noise::make(p, world_seed); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eases from 0 to 1 with a flat slope at both ends: 0.25 gives about 0.156 and 0.5 gives 0.5.
double smoothstep(double v) {
    v = clamp01(v);
    return v * v * (3.0 - 2.0 * v);
}

constexpr std::uint64_t growth_salt = 0x6A09E667F3BCC908ull;

}  // namespace

// Each field has its own seed, which keeps them from repeating one another's pattern. Changing any
// seed, octave count or spread changes the land of existing worlds.
TerrainShape::TerrainShape(std::uint64_t world_seed)
    : world_seed_(world_seed),
      continent_(make_noise(params(7301, 5, 0.6, 600), world_seed)),
      hills_(make_noise(params(7302, 4, 0.5, 160), world_seed)),
      hilliness_(make_noise(params(7303, 3, 0.5, 400), world_seed)),
      desert_(make_noise(params(7304, 3, 0.5, 450), world_seed)),
      humidity_(make_noise(params(7305, 3, 0.5, 350), world_seed)),
      shore_(make_noise(params(7306, 3, 0.5, 90), world_seed)),
      forest_(make_noise(params(7307, 3, 0.5, 120), world_seed)) {}

Column TerrainShape::classify(int x, int z, const Sample& s) const {
    // Land rises with the continent noise; hills grow with the hilliness noise, fade out
    // towards the open sea and flatten into dunes in deserts.
    const double land = smoothstep((s.continent + 0.2) * 3.0);
    // Flattening starts at 0.3 and is complete at 0.55, so hills are already lower where desert
    // ground begins at 0.45.
    const double desertness = smoothstep((s.desert - 0.3) / 0.25);
    const double rugged = clamp01(s.hilliness * 1.6 + 0.4);
    // Hill amplitude runs from 5 to 75 on full land and is 0 where continent is -0.2 or less.
    double amplitude = (5.0 + 70.0 * rugged * rugged) * land;
    amplitude *= 1.0 - 0.7 * desertness;
    // Continent 0.5, hilliness 0 and hills 0.5 without desert give 3 + 13 + 16.2 * 0.5 = 24.1, a
    // surface at 24.
    const double height = 3.0 + 26.0 * s.continent + amplitude * s.hills;

    Column c;
    // Floor rather than a plain cast, which would round heights below 0 upwards.
    c.surface = static_cast<int>(std::floor(height));
    const int snow_line = 58 + static_cast<int>(std::floor(8.0 * s.shore));

    // Tested first, so desert wins over beach and snow and also covers the sea floor at -1 and 0.
    if (s.desert > 0.45 && c.surface >= -1) {
        c.ground = Ground::desert;
    } else if (c.surface < water_level) {
        if (s.shore < -0.45) c.ground = Ground::sea_gravel;
        else if (s.shore > 0.5 && c.surface >= -8) c.ground = Ground::sea_clay;
        else c.ground = Ground::sea_sand;
    } else if (c.surface <= water_level + 1 && s.shore > -0.1) {
        c.ground = Ground::beach;
    } else if (c.surface >= snow_line) {
        c.ground = Ground::snow;
    } else {
        c.ground = Ground::grass;
    }
    if (c.ground != Ground::grass) return c;

    // What grows: one draw per column from the world seed.
    const std::uint64_t h = column_hash(world_seed_ ^ growth_salt, x, z);
    const double draw = hash_fraction(h);
    // Gives 0..4, used below to vary the trunk length.
    const auto length = static_cast<std::uint8_t>((h >> 3) % 5);
    if (s.humidity > 0.45) {
        // One draw serves both cases: 4% of humid grass columns get a jungle tree and the next 12%
        // junglegrass.
        if (draw < 0.04) {
            c.growth = Growth::jungle_tree;
            c.tree_height = static_cast<std::uint8_t>(8 + length);
        } else if (draw < 0.16) {
            c.growth = Growth::junglegrass;
        }
        return c;
    }
    // Forest 0.35 gives a density of 0.022, and the cap holds it at 0.042 from 0.75 upwards. Open
    // land keeps a few lone trees.
    const double density = s.forest > 0.15 ? 0.012 + 0.05 * std::min(s.forest - 0.15, 0.6) : 0.0015;
    if (draw < density) {
        c.growth = Growth::tree;
        // Lengths 0..4 map to heights 4, 5, 6, 4, 5, so 6 is half as common as the others.
        c.tree_height = static_cast<std::uint8_t>(4 + length % 3);
    }
    return c;
}

void TerrainShape::columns(int x0, int z0, int size_x, int size_z, std::vector<Column>& out) const {
    out.clear();
    if (size_x < 1 || size_z < 1) return;
    // The world's z is the second axis of the 2D noise.
    const auto map = [&](const Noise& n) { return n.map_2d(x0, z0, size_x, size_z); };
    const auto continent = map(continent_), hills = map(hills_), hilliness = map(hilliness_), desert = map(desert_),
               humidity = map(humidity_), shore = map(shore_), forest = map(forest_);
    out.resize(continent.size());
    std::size_t i = 0;
    for (int k = 0; k < size_z; ++k)
        for (int j = 0; j < size_x; ++j, ++i)
            out[i] = classify(x0 + j, z0 + k,
                              {continent[i], hills[i], hilliness[i], desert[i], humidity[i], shore[i], forest[i]});
}

Column TerrainShape::column(int x, int z) const {
    const Sample s{continent_.at(x, z), hills_.at(x, z), hilliness_.at(x, z), desert_.at(x, z),
                   humidity_.at(x, z),  shore_.at(x, z), forest_.at(x, z)};
    return classify(x, z, s);
}

}  // namespace engine::mapgen
