/*
 * Replaces unset roles by copying the id of a related role.
 */
#include "engine/mapgen/terrain_roles.hpp"

namespace engine::mapgen {

TerrainRoles with_fallbacks(TerrainRoles r) {
    const auto fill = [&r](platform::ContentId& role, platform::ContentId fallback) {
        if (role == r.air) role = fallback;
    };
    // Order matters, because later lines copy roles filled earlier: with only stone set, dirt
    // becomes stone, and then sand and gravel do too.
    fill(r.dirt, r.stone);
    fill(r.dirt_with_grass, r.dirt);
    fill(r.dirt_with_snow, r.dirt_with_grass);
    fill(r.sand, r.dirt);
    fill(r.desert_sand, r.sand);
    fill(r.desert_stone, r.stone);
    fill(r.gravel, r.sand);
    fill(r.clay, r.sand);
    fill(r.apple, r.leaves);
    fill(r.jungletree, r.tree);
    fill(r.jungleleaves, r.leaves);
    return r;
}

}  // namespace engine::mapgen
