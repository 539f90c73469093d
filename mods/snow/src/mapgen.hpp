#pragma once
// What the snow-biome pass, the pine makers and the snowfall share: the cold and ice noises
// and the pine shapes.
#include "platform/world_records.hpp"

namespace mods::snow_mapgen {

// Above this cold value a column lies in a snow biome.
inline constexpr double snow_biome_cold = 0.53;

platform::NoiseParams np_cold();
platform::NoiseParams np_ice();
// The cold value of the column (x, z), sampled on its own; the bulk map gives the same value.
double cold_at(double x, double z);

platform::LsystemTreeDef pine_tree();
platform::LsystemTreeDef xmas_tree();

// Registers the snow-biome chunk pass.
void register_chunk_pass();

}  // namespace mods::snow_mapgen
