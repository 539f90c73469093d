// The base world's craft items: sticks, paper, book, ore lumps, ingots, crystals, bricks, shards.
#include <string>
#include <string_view>

#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_files {

namespace {

// One short name yields both the item name and its picture: "paper" becomes "default:paper" and
// "default_paper.png", so the image file has to follow that pattern. Groups may be left out, and
// the item then has none.
void define_base_item(std::string_view short_name, const char* description, platform::GroupRatings groups = {}) {
    platform::ItemDef def;
    def.description = description;
    def.inventory_image = "default_" + std::string(short_name) + ".png";
    def.groups = std::move(groups);
    platform::define_craft_item("default:" + std::string(short_name), std::move(def));
}

}  // namespace

// The recipe tables refer to these items by their full names, so renaming one here means changing
// it there too.
void craftitems() {
    // The stick is the one item here with a group. Torches, fences, ladders and tools ask for
    // "group:stick", so they depend on this rating.
    define_base_item("stick", "Stick", {{"stick", 1}});
    define_base_item("paper", "Paper");
    define_base_item("book", "Book");
    define_base_item("coal_lump", "Coal Lump");
    define_base_item("iron_lump", "Iron Lump");
    define_base_item("copper_lump", "Copper Lump");
    define_base_item("mese_crystal", "Mese Crystal");
    define_base_item("gold_lump", "Gold Lump");
    define_base_item("diamond", "Diamond");
    define_base_item("clay_lump", "Clay Lump");
    define_base_item("steel_ingot", "Steel Ingot");
    define_base_item("copper_ingot", "Copper Ingot");
    define_base_item("bronze_ingot", "Bronze Ingot");
    define_base_item("gold_ingot", "Gold Ingot");
    define_base_item("mese_crystal_fragment", "Mese Crystal Fragment");
    define_base_item("clay_brick", "Clay Brick");
    define_base_item("scorched_stuff", "Scorched Stuff");
    define_base_item("obsidian_shard", "Obsidian Shard");
}

}  // namespace mods::default_files
