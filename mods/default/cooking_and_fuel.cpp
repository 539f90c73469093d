// What the furnace cooks into what, and how long each fuel burns.
#include "mods/default/crafting.hpp"

namespace mods::default_crafting {

namespace {

struct Cooking {
    const char* input;
    const char* output;
};

constexpr Cooking cookings[] = {
    {"group:sand", "default:glass"},
    {"default:obsidian_shard", "default:obsidian_glass"},
    {"default:cobble", "default:stone"},
    {"default:iron_lump", "default:steel_ingot"},
    {"default:copper_lump", "default:copper_ingot"},
    {"default:gold_lump", "default:gold_ingot"},
    {"default:clay_lump", "default:clay_brick"},
};

struct Fuel {
    const char* item;
    double seconds;
};

// Burn times are set one by one and not derived from recipes: a coal block burns 370 seconds,
// while the nine lumps it is made from give 9 × 40 = 360.
constexpr Fuel fuels[] = {
    {"group:tree", 30},          {"default:junglegrass", 2},     {"group:leaves", 1},
    {"default:cactus", 15},      {"default:papyrus", 1},         {"default:bookshelf", 30},
    {"default:fence_wood", 15},  {"default:ladder", 5},          {"group:wood", 7},
    {"default:lava_source", 60}, {"default:junglesapling", 10},  {"default:torch", 4},
    {"default:sign_wall", 10},   {"default:chest", 30},          {"default:chest_locked", 30},
    {"default:nyancat", 1},      {"default:nyancat_rainbow", 1}, {"default:sapling", 10},
    {"default:apple", 3},        {"default:coal_lump", 40},      {"default:coalblock", 370},
    {"default:grass_1", 2},
};

}  // namespace

void cooking_and_fuel() {
    // The table holds the input first, but recipes::cooking takes the output first. Both are
    // strings, so a swapped pair would still compile and reverse the recipe. No time is passed, so
    // each entry cooks for the default time.
    for (const auto& [input, output] : cookings) recipes::cooking(output, input);
    for (const auto& [item, seconds] : fuels) recipes::fuel(item, seconds);
}

}  // namespace mods::default_crafting
