// Soil, sand and gravel: plain cubes of natural ground.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"

namespace mods::default_nodes {

namespace {

using platform::NodeSoundSet;
using platform::SoundSpec;

// Registers dirt, sand, gravel and clay from one table. soil_nodes turns each SoilRow into a
// NodeDef, and Material decides whether the sand or the dirt sound defaults receive the row's
// overrides; footstep and gravel_sounds build those overrides. Material has no other effect, which
// is why gravel and clay can count as dirt.
enum class Material { dirt, sand };

// Values in the table follow this field order. An empty overrides set means the row has no sounds
// of its own to put in place of the defaults.
struct SoilRow {
    const char* name;
    const char* description;
    std::vector<platform::TextureSpec> faces;  // empty = the name's own texture
    platform::GroupRatings groups;
    const char* drop;  // nullptr = the node itself
    Material material;
    NodeSoundSet overrides;
};

// Fills in the footstep alone; the other sounds in the set stay unset.
NodeSoundSet footstep(const char* name, double gain) {
    NodeSoundSet set;
    set.footstep = SoundSpec{name, gain};
    return set;
}

// Digging reuses the footstep sample at gain 1.0, twice the 0.5 of a step.
NodeSoundSet gravel_sounds() {
    NodeSoundSet set = footstep("default_gravel_footstep", 0.5);
    set.dug = SoundSpec{"default_gravel_footstep", 1.0};
    return set;
}

}  // namespace

void soil_nodes() {
    // Both grass rows use this side image, grass laid over dirt, so they differ only in their top
    // face.
    const char* grass_side = "default_dirt.png^default_grass_side.png";
    // Faces are listed as top, bottom, sides. A drop may hold a count after the name:
    // "default:clay_lump 4" makes one clay yield four lumps.
    const SoilRow rows[] = {
        {"dirt", "Dirt", {}, {{"crumbly", 3}, {"soil", 1}}, nullptr, Material::dirt, {}},
        {"dirt_with_grass",
         "Dirt with Grass",
         {"default_grass.png", "default_dirt.png", grass_side},
         {{"crumbly", 3}, {"soil", 1}},
         "default:dirt",
         Material::dirt,
         footstep("default_grass_footstep", 0.25)},
        {"dirt_with_grass_footsteps",
         "Dirt with Grass and Footsteps",
         {"default_grass_footsteps.png", "default_dirt.png", grass_side},
         {{"crumbly", 3}, {"soil", 1}, {"not_in_creative_inventory", 1}},
         "default:dirt",
         Material::dirt,
         footstep("default_grass_footstep", 0.25)},
        {"dirt_with_snow",
         "Dirt with Snow",
         {"default_snow.png", "default_dirt.png", "default_dirt.png^default_snow_side.png"},
         {{"crumbly", 3}},
         "default:dirt",
         Material::dirt,
         footstep("default_snow_footstep", 0.25)},
        {"sand", "Sand", {}, {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}}, nullptr, Material::sand, {}},
        {"desert_sand",
         "Desert Sand",
         {},
         {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}},
         nullptr,
         Material::sand,
         {}},
        {"gravel", "Gravel", {}, {{"crumbly", 2}, {"falling_node", 1}}, nullptr, Material::dirt, gravel_sounds()},
        {"clay", "Clay", {}, {{"crumbly", 3}}, "default:clay_lump 4", Material::dirt, {}},
    };
    for (const auto& row : rows) {
        platform::NodeDef def;
        def.description = row.description;
        def.face_textures = row.faces;
        def.groups = row.groups;
        // Grass and snow-covered dirt give plain dirt this way; a row with nullptr leaves drop
        // unset.
        if (row.drop) def.drop = std::string(row.drop);
        def.ground_content = true;
        // Anything that is not sand falls through to dirt, so a new Material value would get dirt
        // sounds until it has a branch here.
        def.sounds = row.material == Material::sand ? default_().node_sound_sand_defaults(row.overrides)
                                                    : default_().node_sound_dirt_defaults(row.overrides);
        define_base_node(row.name, std::move(def));
    }
}

}  // namespace mods::default_nodes
