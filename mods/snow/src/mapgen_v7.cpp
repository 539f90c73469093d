// The pass for the "v7" generator. This engine builds "v7" terrain from the same role nodes as
// every other generator, so it gets the same snow-biome pass.
#include "mods/snow/snow.hpp"
#include "mods/snow/src/mapgen.hpp"

namespace mods::snow_files {

void mapgen_v7() { snow_mapgen::register_chunk_pass(); }

}  // namespace mods::snow_files
