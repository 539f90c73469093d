/*
 * Walks a fixed table of name pairs at load and registers each as an alias, so the old names lead
 * to base items without definitions of their own.
 */
#include "mods/external_legacy/external_legacy.hpp"

#include <utility>

#include "platform/content_registry.hpp"

namespace mods {

void load_external_legacy() {
    // Each pair holds the old name first and its replacement second. The targets are written out
    // because they don't follow from the old names: gold_block becomes goldblock, but gold_lump
    // stays gold_lump. Two old names may share a target, as diamonds:diamond and diamonds:ingot
    // do.
    const std::pair<const char*, const char*> aliases[] = {
        {"moreores:mineral_gold", "default:stone_with_gold"},
        {"moreores:gold_block", "default:goldblock"},
        {"moreores:gold_lump", "default:gold_lump"},
        {"moreores:gold_ingot", "default:gold_ingot"},
        {"moreores:mineral_copper", "default:stone_with_copper"},
        {"moreores:copper_lump", "default:copper_lump"},
        {"moreores:copper_ingot", "default:copper_ingot"},
        {"moreores:copper_block", "default:copperblock"},
        {"moreores:bronze_ingot", "default:bronze_ingot"},
        {"moreores:bronze_block", "default:bronzeblock"},
        {"diamonds:diamond_in_ground", "default:stone_with_diamond"},
        {"diamonds:block", "default:diamondblock"},
        {"diamonds:sword", "default:sword_diamond"},
        {"diamonds:pick", "default:pick_diamond"},
        {"diamonds:shovel", "default:shovel_diamond"},
        {"diamonds:axe", "default:axe_diamond"},
        {"diamonds:diamond", "default:diamond"},
        {"diamonds:ingot", "default:diamond"},
    };
    for (const auto& [old_name, new_name] : aliases) platform::define_alias(old_name, new_name);
}

}  // namespace mods
