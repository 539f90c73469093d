/*
 * Defines the ore deposits from tables in which a row describes one scatter. define() turns a row
 * into the platform's definition, and register_ores() feeds it the base rows, then the extra rows
 * if the generator setting asks for them, and last the clay. A deposit is changed or added by
 * editing a row, with no change to the code.
 */
#include <optional>
#include <string>

#include "mods/default/mapgen.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"

namespace mods::default_mapgen {

namespace {

// Rows are filled by position, so the order of these members must match the tables.
struct Scatter {
    const char* ore;
    const char* wherein;
    int scarcity;
    int ore_count;
    int size;
    int height_min, height_max;
    // The last two may be left out of a row. One that sets param2 has to spell out absheight
    // first, as the liquid rows do with false.
    bool absheight = false;
    int param2 = 0;
};

// Lets a row give its scarcity as the edge of a cube: cube(8) is 512 and cube(24) is 13824.
constexpr int cube(int n) { return n * n * n; }

// An ore may have several rows. Those for iron form bands that meet without a gap, -15 to 2, -63
// to -16 and -64 downward, with two scatters of different cluster size in the lowest.
constexpr Scatter base_scatters[] = {
    {"default:stone_with_coal", "default:stone", cube(8), 8, 3, -31000, 64},
    {"default:stone_with_coal", "default:stone", cube(24), 27, 6, -31000, 0, true},
    {"default:stone_with_iron", "default:stone", cube(12), 3, 2, -15, 2},
    {"default:stone_with_iron", "default:stone", cube(9), 5, 3, -63, -16},
    {"default:stone_with_iron", "default:stone", cube(7), 5, 3, -31000, -64, true},
    {"default:stone_with_iron", "default:stone", cube(24), 27, 6, -31000, -64, true},
    {"default:stone_with_mese", "default:stone", cube(18), 3, 2, -255, -64, true},
    {"default:stone_with_mese", "default:stone", cube(14), 5, 3, -31000, -256, true},
    {"default:mese", "default:stone", cube(36), 3, 2, -31000, -1024, true},
    {"default:stone_with_gold", "default:stone", cube(15), 3, 2, -255, -64, true},
    {"default:stone_with_gold", "default:stone", cube(13), 5, 3, -31000, -256, true},
    {"default:stone_with_diamond", "default:stone", cube(17), 4, 3, -255, -128, true},
    {"default:stone_with_diamond", "default:stone", cube(15), 4, 3, -31000, -256, true},
    {"default:stone_with_copper", "default:stone", cube(12), 4, 3, -63, -16},
    {"default:stone_with_copper", "default:stone", cube(9), 5, 3, -31000, -64, true},
};

// Liquid pockets and sand deposits of the "indev" generator's far heights and depths.
constexpr Scatter indev_scatters[] = {
    {"default:water_source", "default:stone", cube(40), 8, 3, 100, 31000, false, 128},
    {"default:lava_source", "default:stone", cube(50), 5, 2, 10000, 31000, false, 128},
    {"default:sand", "default:stone", cube(20), 75, 5, 500, 31000},
    {"default:water_source", "default:stone", cube(25), 8, 3, -10000, -10, false, 128},
    {"default:lava_source", "default:stone", cube(35), 5, 2, -31000, -100, false, 128},
};

// Kept apart from the tables because it replaces sand and not stone, between heights -10 and 0.
constexpr Scatter clay_in_sand = {"default:clay", "default:sand", cube(15), 64, 5, -10, 0};

void define(const Scatter& s) {
    platform::OreDef ore;
    ore.ore_kind = "scatter";
    ore.ore = s.ore;
    ore.wherein = s.wherein;
    ore.cluster_scarcity = s.scarcity;
    ore.cluster_ore_count = s.ore_count;
    ore.cluster_size = s.size;
    ore.height_min = s.height_min;
    ore.height_max = s.height_max;
    // The flag is handed on as text, which is empty for rows without it.
    ore.flags = s.absheight ? "absheight" : "";
    ore.ore_param2 = s.param2;
    platform::define_ore(std::move(ore));
}

}  // namespace

void register_ores() {
    for (const Scatter& s : base_scatters) define(s);
    // Compared as an optional, so an empty result differs from "indev" and the extra rows are left
    // out.
    if (platform::read_setting("mg_name") == std::optional<std::string>("indev"))
        for (const Scatter& s : indev_scatters) define(s);
    // Stands outside the condition, so clay is defined whatever the generator.
    define(clay_in_sand);
}

}  // namespace mods::default_mapgen
