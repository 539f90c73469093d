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

Noise2D perlin_noise(std::int64_t seed, int octaves, double persistence, double spread);
double noise_2d(const Noise2D& noise, const Vector2& pos);
NoiseMap perlin_noise_map(const NoiseParams& params, NoiseSize size);
// size.x * size.y values for the square starting at the origin, x running fastest.
std::vector<double> noise_map_2d_flat(const NoiseMap& map, const Vector2& origin);
RandomSource seeded_random(std::int64_t seed);
// Uniform in min..max, both ends included; each call takes the next draw.
int random_next(RandomSource& source, int min, int max);

} // namespace platform
