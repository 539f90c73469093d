#pragma once
// Coherent noise and seeded random numbers; the same world seed gives the same values.
#include <cstdint>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace platform {

struct NoiseSize {
    int x = 1, y = 1, z = 1;
};

// Unusable (reading 0 everywhere) for a spread that is not a positive number, octaves outside
// 1..16 or a persistence that is not finite.
Noise2D perlin_noise(std::int64_t seed, int octaves, double persistence, double spread);
double noise_2d(const Noise2D& noise, const Vector2& pos);
// Unusable, as perlin_noise, and also for a size below 1 on an axis or over 16,777,216 values a plane.
NoiseMap perlin_noise_map(const NoiseParams& params, NoiseSize size);
// size.x * size.y values for the square starting at the origin, x running fastest; empty for an
// unusable map or an origin that is not finite.
std::vector<double> noise_map_2d_flat(const NoiseMap& map, const Vector2& origin);
RandomSource seeded_random(std::int64_t seed);
// Uniform in min..max, both ends included (swapped when given the wrong way round); each call
// takes the next draw.
int random_next(RandomSource& source, int min, int max);

}  // namespace platform
