// The two glasses and the metal, coal, mese and diamond blocks.
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_nodes {

namespace {

// Defines two glasses through a helper and the solid blocks through a table. define_glass fills in
// what the glasses share, so its calls differ only in name, description and inventory image.
// glass_and_metal_nodes calls it first, then turns each BlockRow into a NodeDef with stone sounds
// and passes it to define_base_node.
void define_glass(const char* name, const char* description, bool with_cube_image) {
    platform::NodeDef def;
    def.description = description;
    def.draw_kind = "glasslike";
    // The cube image is drawn from the node's own texture; obsidian glass skips this and keeps the
    // default inventory_image.
    if (with_cube_image) def.inventory_image = platform::inventory_cube_image(texture_of(name));
    def.param1_mode = "light";
    def.passes_sunlight = true;
    def.ground_content = false;
    def.groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}};
    def.sounds = default_().node_sound_glass_defaults();
    define_base_node(name, std::move(def));
}

// Holds what varies between blocks; a field that is the same for every block belongs in the loop
// instead.
struct BlockRow {
    const char* name;
    const char* description;
    const char* texture;
    platform::GroupRatings groups;
};

}  // namespace

void glass_and_metal_nodes() {
    define_glass("glass", "Glass", true);
    define_glass("obsidian_glass", "Obsidian Glass", false);

    const BlockRow rows[] = {
        {"coalblock", "Coal Block", "default_coal_block.png", {{"cracky", 3}}},
        {"steelblock", "Steel Block", "default_steel_block.png", {{"cracky", 1}, {"level", 2}}},
        {"copperblock", "Copper Block", "default_copper_block.png", {{"cracky", 1}, {"level", 2}}},
        {"bronzeblock", "Bronze Block", "default_bronze_block.png", {{"cracky", 1}, {"level", 2}}},
        {"goldblock", "Gold Block", "default_gold_block.png", {{"cracky", 1}}},
        {"mese", "Mese Block", "default_mese_block.png", {{"cracky", 1}, {"level", 2}}},
        {"diamondblock", "Diamond Block", "default_diamond_block.png", {{"cracky", 1}, {"level", 3}}},
    };
    for (const auto& row : rows) {
        // Each row needs a fresh definition, since the previous one has been moved from.
        platform::NodeDef def;
        def.description = row.description;
        def.face_textures = {row.texture};
        def.groups = row.groups;
        def.ground_content = true;
        def.sounds = default_().node_sound_stone_defaults();
        define_base_node(row.name, std::move(def));
    }
}

}  // namespace mods::default_nodes
