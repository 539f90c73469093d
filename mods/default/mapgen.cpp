/*
 * Registers aliases and ores once at load, then has each generated chunk planted and searched for
 * cat places, both drawn from the chunk's seed.
 */
#include "mods/default/mapgen.hpp"

#include "mods/default/default.hpp"
#include "platform/hooks.hpp"

namespace mods::default_files {

void mapgen() {
    default_mapgen::register_aliases();
    default_mapgen::register_ores();
    platform::on_chunk_generated([](const platform::Position& min, const platform::Position& max, std::uint64_t seed) {
        default_mapgen::plant_passes({min, max}, seed);
        default_mapgen::generate_nyancats(seed, min, max);
    });
}

}  // namespace mods::default_files
