/*
 * Binds the terrain generator's role names to nodes by defining one alias for each row of a table.
 */
#include "mods/default/mapgen.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_mapgen {

namespace {

// Both names are string literals, so the table needs no storage of its own at run time.
struct RoleAlias {
    const char* role;
    const char* node;
};

// A role is redirected by changing the right-hand name alone. The nodes come from "default:"
// except for the cobble stair, which belongs to "stairs:".
constexpr RoleAlias role_aliases[] = {
    {"mapgen_stone", "default:stone"},
    {"mapgen_tree", "default:tree"},
    {"mapgen_leaves", "default:leaves"},
    {"mapgen_jungletree", "default:jungletree"},
    {"mapgen_jungleleaves", "default:jungleleaves"},
    {"mapgen_apple", "default:apple"},
    {"mapgen_water_source", "default:water_source"},
    {"mapgen_dirt", "default:dirt"},
    {"mapgen_sand", "default:sand"},
    {"mapgen_gravel", "default:gravel"},
    {"mapgen_clay", "default:clay"},
    {"mapgen_lava_source", "default:lava_source"},
    {"mapgen_cobble", "default:cobble"},
    {"mapgen_mossycobble", "default:mossycobble"},
    {"mapgen_dirt_with_grass", "default:dirt_with_grass"},
    {"mapgen_junglegrass", "default:junglegrass"},
    {"mapgen_stone_with_coal", "default:stone_with_coal"},
    {"mapgen_stone_with_iron", "default:stone_with_iron"},
    {"mapgen_mese", "default:mese"},
    {"mapgen_desert_sand", "default:desert_sand"},
    {"mapgen_desert_stone", "default:desert_stone"},
    {"mapgen_stair_cobble", "stairs:stair_cobble"},
};

}  // namespace

// Runs from mapgen(), which load_default calls after nodes(), so the base nodes are registered
// before their roles point to them.
void register_aliases() {
    for (const auto& [role, node] : role_aliases) platform::define_alias(role, node);
}

}  // namespace mods::default_mapgen
