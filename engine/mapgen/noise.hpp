#pragma once
// Coherent gradient (Perlin) noise in 2D and 3D, summed over octaves.
//
// value = offset + scale * sum_i persistence^i * perlin(p * 2^i / spread + shift_i)
//
// Each octave has its own lattice seed and sub-node shift, drawn from the world seed
// mixed with the parameters' seed. The bulk maps give exactly the point values.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/world_records.hpp"

namespace engine::mapgen {

class Noise {
public:
    static constexpr int max_octaves = 16;
    static constexpr std::int64_t max_map_values = std::int64_t{1} << 24;

    // Nothing when the parameters cannot describe a noise: a spread that is not a positive
    // finite number, octaves outside 1..max_octaves, or a non-finite factor.
    static std::optional<Noise> make(const platform::NoiseParams& params, std::uint64_t world_seed);

    // 2D noise stretches x by spread.x and y by spread.y; the map's z goes into y.
    double at(double x, double y) const;
    double at(double x, double y, double z) const;

    // size_x * size_y values at (x0 + i, y0 + j), i fastest. Empty for sizes below 1 or
    // above max_map_values in total.
    std::vector<double> map_2d(double x0, double y0, int size_x, int size_y) const;
    // size_x * size_y * size_z values at (x0 + i, y0 + j, z0 + k), i fastest, then j.
    std::vector<double> map_3d(double x0, double y0, double z0, int size_x, int size_y, int size_z) const;

    const platform::NoiseParams& params() const { return params_; }

private:
    struct Octave {
        std::uint32_t seed;
        double amplitude;
        double freq_x, freq_y, freq_z;
        double shift_x, shift_y, shift_z;
    };

    Noise(const platform::NoiseParams& params, std::uint64_t world_seed);

    platform::NoiseParams params_;
    int octave_count_ = 0;
    Octave octaves_[max_octaves]{};
};

// Single-octave gradient noise, roughly in -1..1, 0 at lattice points.
double perlin_2d(std::uint32_t seed, double x, double y);
double perlin_3d(std::uint32_t seed, double x, double y, double z);

}  // namespace engine::mapgen
