// Coherent noise and seeded random numbers of the platform. Noises and random sources are
// values: they carry their parameters (or generator state) and the world seed they were
// made for, so nothing is kept on the server between calls.
#include "platform/noise.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/mapgen/noise.hpp"
#include "engine/mapgen/seeded_random.hpp"

namespace platform {

namespace {

// Gives nullopt for parameters the engine refuses, which is what the usable flags below record.
std::optional<engine::mapgen::Noise> noise_of(const NoiseParams& params, std::uint64_t world_seed) {
    return engine::mapgen::Noise::make(params, world_seed);
}

}  // namespace

// Uses one spread for all three axes; the parameters not set here keep the defaults of
// NoiseParams.
Noise2D perlin_noise(std::int64_t seed, int octaves, double persistence, double spread) {
    Noise2D noise;
    noise.params.seed = seed;
    noise.params.octaves = octaves;
    noise.params.persistence = persistence;
    noise.params.spread = {spread, spread, spread};
    noise.world_seed = engine::active().world_state().seed;
    // Builds the noise once just to learn whether the parameters work, then discards it, as the
    // value carries parameters and not the built noise.
    noise.usable = noise_of(noise.params, noise.world_seed).has_value();
    return noise;
}

// Rebuilds the noise from its parameters at each call, so the result depends on the value and the
// position alone. For many points at once, noise_map_2d_flat builds it a single time.
double noise_2d(const Noise2D& noise, const Vector2& pos) {
    if (!noise.usable) return 0;
    const auto made = noise_of(noise.params, noise.world_seed);
    return made ? made->at(pos.x, pos.y) : 0;
}

NoiseMap perlin_noise_map(const NoiseParams& params, NoiseSize size) {
    NoiseMap map;
    map.params = params;
    map.size_x = size.x;
    map.size_y = size.y;
    map.size_z = size.z;
    map.world_seed = engine::active().world_state().seed;
    // The product is taken in 64 bits because two int sizes can overflow: 65536 * 65536 is 2^32.
    // The limit covers x times y only; z just has to be at least 1.
    const bool sized = size.x >= 1 && size.y >= 1 && size.z >= 1 &&
                       std::int64_t{size.x} * size.y <= engine::mapgen::Noise::max_map_values;
    map.usable = sized && noise_of(params, map.world_seed).has_value();
    return map;
}

// The z size of the map has no part in the result. An unusable map or an origin that is not finite
// gives an empty vector, so check the size before indexing.
std::vector<double> noise_map_2d_flat(const NoiseMap& map, const Vector2& origin) {
    if (!map.usable || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return {};
    const auto made = noise_of(map.params, map.world_seed);
    if (!made) return {};
    return made->map_2d(origin.x, origin.y, map.size_x, map.size_y);
}

// A negative seed wraps to unsigned, -1 becoming 2^64 - 1, so each int64 seed stays distinct at
// this step.
RandomSource seeded_random(std::int64_t seed) {
    const auto state = engine::mapgen::SeededRandom(static_cast<std::uint64_t>(seed)).state();
    return {state.state, state.increment};
}

// Rebuilds the generator from the stored state, draws once and writes the advanced state back.
// Without that last step each call would repeat the same number; a copied source repeats the
// sequence from where it was copied.
int random_next(RandomSource& source, int min, int max) {
    engine::mapgen::SeededRandom random({source.state, source.increment});
    const auto drawn = static_cast<int>(random.next(min, max));
    const auto state = random.state();
    source = {state.state, state.increment};
    return drawn;
}

}  // namespace platform
