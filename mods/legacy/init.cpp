/*
 * Registers aliases that lead old item names to items of the default set, then defines three items
 * and two cooking recipes. Node, tool and craft item aliases are made in separate groups, since
 * their targets are built differently: by a prefix alone, from a pair of word tables, or written
 * out one by one. Nothing is kept here; everything goes to the platform's registries.
 */
#include "mods/legacy/legacy.hpp"

#include <string>
#include <utility>

#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"

namespace mods {

namespace {

// For names that differ only by the prefix: "stone" leads to "default:stone". A name whose target
// is worded differently needs a define_alias call of its own.
void same_name_in_default(std::initializer_list<const char*> names) {
    for (const char* name : names) platform::define_alias(name, std::string("default:") + name);
}

void node_aliases() {
    same_name_in_default({"stone", "stone_with_coal", "stone_with_iron", "dirt_with_grass", "dirt_with_grass_footsteps",
                          "dirt", "sand", "gravel", "sandstone", "clay", "brick", "tree", "jungletree", "junglegrass",
                          "leaves", "cactus", "papyrus", "bookshelf", "glass"});
    same_name_in_default({"rail", "ladder", "wood", "mese", "cloud", "water_flowing", "water_source", "lava_flowing",
                          "lava_source", "torch", "sign_wall", "furnace", "chest"});
    same_name_in_default({"cobble", "mossycobble", "steelblock", "nyancat", "nyancat_rainbow", "sapling", "apple"});
    // The words change places in these two targets, so the prefix helper cannot build them.
    platform::define_alias("wooden_fence", "default:fence_wood");
    platform::define_alias("locked_chest", "default:chest_locked");
}

// Builds the aliases from every tool and material pair. The old name puts the material first and
// the target puts the tool first, so "ST" with "Pick" gives "STPick" for "default:pick_stone".
// Four tools by four materials make 16 pairs, and leaving out three for mese gives 13 aliases.
void tool_aliases() {
    const std::pair<const char*, const char*> materials[] = {
        {"W", "wood"}, {"ST", "stone"}, {"Steel", "steel"}, {"Mese", "mese"}};
    const std::pair<const char*, const char*> tools[] = {
        {"Pick", "pick"}, {"Shovel", "shovel"}, {"Axe", "axe"}, {"Sword", "sword"}};
    for (const auto& [tool_word, tool] : tools) {
        for (const auto& [material_word, material] : materials) {
            if (std::string(material_word) == "Mese" && std::string(tool) != "pick") continue;  // only the mese pick
            platform::define_alias(std::string(material_word) + tool_word,
                                   std::string("default:") + tool + "_" + material);
        }
    }
}

void craft_item_aliases() {
    platform::define_alias("Stick", "default:stick");
    same_name_in_default({"paper", "book", "steel_ingot", "clay_brick", "scorched_stuff"});
    platform::define_alias("lump_of_coal", "default:coal_lump");
    platform::define_alias("lump_of_iron", "default:iron_lump");
    platform::define_alias("lump_of_clay", "default:clay_lump");
}

// The items are registered with a leading colon, but the recipes below name them without it. Each
// definition is moved into the registry, so it must be filled in completely before that call.
void old_items() {
    platform::ItemDef rat;
    rat.description = "Rat";
    rat.inventory_image = "rat.png";
    platform::define_craft_item(":rat", std::move(rat));

    platform::ItemDef cooked;
    cooked.description = "Cooked rat";
    cooked.inventory_image = "cooked_rat.png";
    cooked.on_use = platform::make_eat_handler(6);
    platform::define_craft_item(":cooked_rat", std::move(cooked));

    platform::ItemDef firefly;
    firefly.description = "Firefly";
    firefly.inventory_image = "firefly.png";
    firefly.groups = {{"not_in_creative_inventory", 1}};
    platform::define_craft_item(":firefly", std::move(firefly));

    // The recipes form a chain: a rat cooks to a cooked rat, and cooking that again gives
    // scorched_stuff, which is one of the aliases made in craft_item_aliases.
    for (const auto& [input, output] : {std::pair{"rat", "cooked_rat"}, std::pair{"cooked_rat", "scorched_stuff"}}) {
        platform::CraftRecipe cooking;
        cooking.kind = "cooking";
        cooking.output = output;
        cooking.items = {input};
        platform::define_craft_recipe(std::move(cooking));
    }
}

}  // namespace

void load_legacy() {
    node_aliases();
    tool_aliases();
    craft_item_aliases();
    old_items();
}

}  // namespace mods
