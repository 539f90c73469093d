#pragma once
// Stateless integer mixing for seeds, lattice points and per-column draws.
#include <cstdint>

namespace engine::mapgen {

// The splitmix64 finaliser: a bijective, well-avalanched 64-bit mix.
constexpr std::uint64_t mix64(std::uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

// Combines two values into one seed; order matters.
constexpr std::uint64_t combine_seed(std::uint64_t a, std::uint64_t b) { return mix64(a ^ mix64(b)); }

// A 64-bit hash of a world column under a salt.
constexpr std::uint64_t column_hash(std::uint64_t seed, int x, int z) {
    const auto ux = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x));
    const auto uz = static_cast<std::uint64_t>(static_cast<std::uint32_t>(z));
    return mix64(seed ^ mix64((ux << 32) | uz));
}

// A 64-bit hash of one node position under a salt.
constexpr std::uint64_t node_hash(std::uint64_t seed, int x, int y, int z) {
    return mix64(column_hash(seed, x, z) ^ static_cast<std::uint32_t>(y));
}

// The top 53 bits of a hash as a fraction in [0, 1).
constexpr double hash_fraction(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

// A fast 32-bit hash of a 2D or 3D lattice point.
constexpr std::uint32_t lattice_hash(std::uint32_t seed, std::int32_t ix, std::int32_t iy, std::int32_t iz = 0) {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(ix) * 0x9E3779B1u) ^
                      (static_cast<std::uint32_t>(iy) * 0x85EBCA77u) ^ (static_cast<std::uint32_t>(iz) * 0xC2B2AE3Du);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

}  // namespace engine::mapgen
