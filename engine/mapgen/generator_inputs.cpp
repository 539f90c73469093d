/*
 * Turns names from the content registry into the node ids that terrain and ore generation work
 * with. resolve_generator_inputs() fills the roles from a table of names, then resolves the
 * registered ores and keeps the usable ones. Both lookups go through defined_node(), whose
 * content_ignore result means "not found".
 */
#include "engine/mapgen/generator_inputs.hpp"

#include <string>
#include <string_view>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"

namespace engine::mapgen {
namespace {

using platform::ContentId;

struct Role {
    // A pointer to member lets one loop fill the different fields of TerrainRoles; a role takes
    // part only if it has a row in the table below.
    ContentId TerrainRoles::*slot;
    std::string_view name;  // the role's alias is "mapgen_" + name, its base node "default:" + name
};

constexpr Role roles_by_name[] = {
    {&TerrainRoles::stone, "stone"},
    {&TerrainRoles::dirt, "dirt"},
    {&TerrainRoles::dirt_with_grass, "dirt_with_grass"},
    {&TerrainRoles::sand, "sand"},
    {&TerrainRoles::desert_sand, "desert_sand"},
    {&TerrainRoles::desert_stone, "desert_stone"},
    {&TerrainRoles::gravel, "gravel"},
    {&TerrainRoles::clay, "clay"},
    {&TerrainRoles::water_source, "water_source"},
    {&TerrainRoles::lava_source, "lava_source"},
    {&TerrainRoles::tree, "tree"},
    {&TerrainRoles::leaves, "leaves"},
    {&TerrainRoles::apple, "apple"},
    {&TerrainRoles::jungletree, "jungletree"},
    {&TerrainRoles::jungleleaves, "jungleleaves"},
    {&TerrainRoles::junglegrass, "junglegrass"},
    {&TerrainRoles::dirt_with_snow, "dirt_with_snow"},
    {&TerrainRoles::snowblock, "snowblock"},
    {&TerrainRoles::snow, "snow"},
    {&TerrainRoles::ice, "ice"},
};

// The content id of a defined node (aliases followed); ignore for anything else, so that
// the generator never interns a name nobody defined.
ContentId defined_node(Registry& registry, std::string_view name) {
    return registry.node(name) ? registry.content_id(name) : content_ignore;
}

// For "stone" this tries "mapgen_stone", then "default:stone", then settles for air, so
// content_ignore is never returned as a role.
ContentId role_node(Registry& registry, std::string_view role) {
    const ContentId aliased = defined_node(registry, "mapgen_" + std::string(role));
    if (aliased != content_ignore) return aliased;
    const ContentId base = defined_node(registry, "default:" + std::string(role));
    return base != content_ignore ? base : content_air;
}

}  // namespace

GeneratorInputs resolve_generator_inputs(Registry& registry) {
    GeneratorInputs inputs;
    // Air has no row in the table, so it is set by hand.
    inputs.roles.air = content_air;
    for (const Role& role : roles_by_name) inputs.roles.*role.slot = role_node(registry, role.name);

    const auto content_id = [&registry](std::string_view name) { return defined_node(registry, name); };
    for (const platform::OreDef& def : registry.ores()) {
        // An ore can resolve and still carry content_ignore, since the lookup passed in answers
        // that for undefined names; hence the checks on both ids as well as on the optional.
        const auto ore = resolve_ore(def, content_id);
        if (ore && ore->ore != content_ignore && ore->wherein != content_ignore) inputs.ores.push_back(*ore);
    }
    return inputs;
}

}  // namespace engine::mapgen
