#pragma once
// The base module's map generation, by role; default_files::mapgen() registers them.
#include <cstdint>

#include "mods/default/mapgen_box.hpp"
#include "platform/geometry.hpp"

namespace mods::default_mapgen {

// The "mapgen_" role aliases the platform's generator builds terrain from.
void register_aliases();
// The ore scatters; five more when the generator is "indev".
void register_ores();

// Papyrus by water, cacti on desert sand, grass and dry shrubs, in chunks around height 0.
void plant_passes(const NodeBox& chunk, std::uint64_t seed);
// Tries rare cat-shaped structures in the parts of the chunk from -31000 to -32.
void generate_nyancats(std::uint64_t seed, const platform::Position& minp, const platform::Position& maxp);

}  // namespace mods::default_mapgen
