#pragma once
// What the chunk generator builds from, looked up in the content registry: the nodes that
// the map-generator roles ("mapgen_stone" ...) stand for, and the registered ore scatters.
#include <vector>

#include "engine/mapgen/ore_scatter.hpp"
#include "engine/mapgen/terrain_roles.hpp"

namespace engine {
class Registry;
}

namespace engine::mapgen {

struct GeneratorInputs {
    TerrainRoles roles;
    std::vector<ResolvedOre> ores;
};

// Each role is the node its "mapgen_" alias names, else the base node of that role
// ("default:stone" ...), else unset (air). Ores whose ore or host node is not a defined
// node, or whose definition describes no scatter, are left out.
GeneratorInputs resolve_generator_inputs(Registry& registry);

}  // namespace engine::mapgen
