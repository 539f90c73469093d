// Rock, ores and bricks: plain cubes with stone sounds.
#include <optional>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"

namespace mods::default_nodes {

namespace {

// Registers stone, ores, bricks and other rock from one table. rock_nodes walks the rows in order,
// starts each from a default NodeDef and copies in the fields the row supplies; a null texture, a
// null drop or an empty ground leaves the default for define_base_node to deal with. Every row
// gets stone sounds. legacy_mineral comes last and has a default, so a row may leave it out.
struct RockRow {
    const char* name;
    const char* description;
    const char* texture;  // nullptr = the name's own texture
    platform::GroupRatings groups;
    const char* drop;  // nullptr = the node itself
    std::optional<bool> ground;
    bool legacy_mineral = false;
};

}  // namespace

void rock_nodes() {
    // Values follow the field order of RockRow. An ore lays its mineral image over the stone image
    // with a caret and drops a lump, crystal or gem in place of itself.
    const RockRow rows[] = {
        {"stone", "Stone", nullptr, {{"cracky", 3}, {"stone", 1}}, "default:cobble", true, true},
        {"desert_stone", "Desert Stone", nullptr, {{"cracky", 3}, {"stone", 1}}, "default:desert_stone", true, true},
        {"stone_with_coal",
         "Coal Ore",
         "default_stone.png^default_mineral_coal.png",
         {{"cracky", 3}},
         "default:coal_lump",
         true},
        {"stone_with_iron",
         "Iron Ore",
         "default_stone.png^default_mineral_iron.png",
         {{"cracky", 2}},
         "default:iron_lump",
         true},
        {"stone_with_copper",
         "Copper Ore",
         "default_stone.png^default_mineral_copper.png",
         {{"cracky", 2}},
         "default:copper_lump",
         true},
        {"stone_with_mese",
         "Mese Ore",
         "default_stone.png^default_mineral_mese.png",
         {{"cracky", 1}},
         "default:mese_crystal",
         true},
        {"stone_with_gold",
         "Gold Ore",
         "default_stone.png^default_mineral_gold.png",
         {{"cracky", 2}},
         "default:gold_lump",
         true},
        {"stone_with_diamond",
         "Diamond Ore",
         "default_stone.png^default_mineral_diamond.png",
         {{"cracky", 1}},
         "default:diamond",
         true},
        {"stonebrick", "Stone Brick", "default_stone_brick.png", {{"cracky", 2}, {"stone", 1}}, nullptr, {}},
        {"desert_stonebrick",
         "Desert Stone Brick",
         "default_desert_stone_brick.png",
         {{"cracky", 2}, {"stone", 1}},
         nullptr,
         {}},
        {"cobble", "Cobblestone", nullptr, {{"cracky", 3}, {"stone", 2}}, nullptr, true},
        {"mossycobble", "Mossy Cobblestone", nullptr, {{"cracky", 3}}, nullptr, true},
        {"sandstone", "Sandstone", nullptr, {{"crumbly", 2}, {"cracky", 3}}, nullptr, true},
        {"sandstonebrick", "Sandstone Brick", "default_sandstone_brick.png", {{"cracky", 2}}, nullptr, true},
        {"brick", "Brick Block", nullptr, {{"cracky", 3}}, nullptr, false},
        {"obsidian", "Obsidian", nullptr, {{"cracky", 1}, {"level", 2}}, nullptr, true},
    };
    for (const auto& row : rows) {
        platform::NodeDef def;
        def.description = row.description;
        // A null pointer must not reach the texture list, so the list stays empty for rows such as
        // cobble.
        if (row.texture) def.face_textures = {row.texture};
        def.groups = row.groups;
        // Stone carries "default:cobble" and so digs up as cobble; cobble carries nullptr and its
        // drop stays unset.
        if (row.drop) def.drop = std::string(row.drop);
        // This asks whether a value is present, not whether it is true. The brick's false is
        // therefore copied, while the stone bricks with {} keep the NodeDef default.
        if (row.ground) def.ground_content = *row.ground;
        def.legacy_mineral = row.legacy_mineral;
        def.sounds = default_().node_sound_stone_defaults();
        define_base_node(row.name, std::move(def));
    }
}

}  // namespace mods::default_nodes
