#pragma once
// The content ids that terrain is built from, one per map-generator role. A role equal to
// `air` is unset.
#include "platform/world_records.hpp"

namespace engine::mapgen {

struct TerrainRoles {
    platform::ContentId stone = 0, dirt = 0, dirt_with_grass = 0, sand = 0, desert_sand = 0, desert_stone = 0,
                        gravel = 0, clay = 0, water_source = 0, lava_source = 0, tree = 0, leaves = 0, apple = 0,
                        jungletree = 0, jungleleaves = 0, junglegrass = 0, dirt_with_snow = 0, snowblock = 0, snow = 0,
                        ice = 0, air = 0;
};

// Fills unset ground roles from their nearest kin (grass-covered dirt from dirt, dirt from
// stone, desert sand from sand ...), so that a world missing some nodes still gets solid
// ground. Roles that only decorate (water, lava, trees, plants, snow) stay unset, and the
// generator leaves them out.
TerrainRoles with_fallbacks(TerrainRoles roles);

}  // namespace engine::mapgen
