/*
 * Gives the generator a set of small distinct node ids, so that it can run without a content
 * registry, and sorts ids into trunk and crown for the tree checks.
 */
#pragma once
// Content ids standing in for the role nodes in the generator tests and benchmarks.
#include "engine/mapgen/terrain_roles.hpp"

namespace mapgen_test {

// Ids count up from air at 0 and convert to ContentId without a cast. Those from coal to copper,
// like ignore, have no role in all_roles().
enum Id : platform::ContentId {
    air,
    ignore,
    stone,
    dirt,
    grass,
    sand,
    desert_sand,
    desert_stone,
    gravel,
    clay,
    water,
    lava,
    tree,
    leaves,
    apple,
    jungletree,
    jungleleaves,
    junglegrass,
    dirt_with_snow,
    snowblock,
    snow,
    ice,
    coal,
    iron,
    mese_ore,
    mese,
    gold,
    diamond,
    copper,
};

inline engine::mapgen::TerrainRoles all_roles() {
    engine::mapgen::TerrainRoles r;
    r.stone = stone;
    r.dirt = dirt;
    r.dirt_with_grass = grass;
    r.sand = sand;
    r.desert_sand = desert_sand;
    r.desert_stone = desert_stone;
    r.gravel = gravel;
    r.clay = clay;
    r.water_source = water;
    r.lava_source = lava;
    r.tree = tree;
    r.leaves = leaves;
    r.apple = apple;
    r.jungletree = jungletree;
    r.jungleleaves = jungleleaves;
    r.junglegrass = junglegrass;
    r.dirt_with_snow = dirt_with_snow;
    r.snowblock = snowblock;
    r.snow = snow;
    r.ice = ice;
    r.air = air;
    return r;
}

inline bool is_trunk(platform::ContentId id) { return id == tree || id == jungletree; }
// An apple counts as crown, so one found beside or above a trunk does not fail the tree test.
inline bool is_crown(platform::ContentId id) { return id == leaves || id == jungleleaves || id == apple; }

}  // namespace mapgen_test
