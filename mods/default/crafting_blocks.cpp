// Storage blocks and their pieces, mese fragments, and the materials pressed four into one.
#include <string>

#include "mods/default/crafting.hpp"

namespace mods::default_crafting {

namespace {

struct StorageBlock {
    const char* block;
    const char* piece;
};

// A row added here gets two recipes, one for packing and one for unpacking.
constexpr StorageBlock storage_blocks[] = {
    {"default:coalblock", "default:coal_lump"},      {"default:steelblock", "default:steel_ingot"},
    {"default:copperblock", "default:copper_ingot"}, {"default:bronzeblock", "default:bronze_ingot"},
    {"default:goldblock", "default:gold_ingot"},     {"default:diamondblock", "default:diamond"},
    {"default:mese", "default:mese_crystal"},        {"default:obsidian", "default:obsidian_shard"},
    {"default:snowblock", "default:snow"},
};

struct FourIntoOne {
    const char* ingredient;
    const char* output;
};

constexpr FourIntoOne four_into_one[] = {
    {"group:sand", "default:sandstone"},     {"default:sandstone", "default:sandstonebrick"},
    {"default:clay_lump", "default:clay"},   {"default:clay_brick", "default:brick"},
    {"default:stone", "default:stonebrick"}, {"default:desert_stone", "default:desert_stonebrick"},
};

}  // namespace

void block_recipes() {
    for (const auto& [block, piece] : storage_blocks) {
        // Nine pieces in a 3 by 3 grid make one block, and the next line turns one block back into
        // 9 pieces, so nothing is gained or lost in a round trip.
        shaped(block, square_of(piece, 3));
        shaped(std::string(piece) + " 9", {{block}});
    }
    shaped("default:mese_crystal_fragment 9", {{"default:mese_crystal"}});
    // The table lists the ingredient first, while shaped takes the output first.
    for (const auto& [ingredient, output] : four_into_one) shaped(output, square_of(ingredient, 2));
    // Of the pressed materials, just sandstone and brick get a way back here. Since sandstone
    // accepts the whole sand group, unpacking it can return a different sand than went in.
    shaped("default:sand 4", {{"default:sandstone"}});
    shaped("default:clay_brick 4", {{"default:brick"}});
}

}  // namespace mods::default_crafting
