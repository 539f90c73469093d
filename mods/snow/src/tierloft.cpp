/*
 * Offers ice, snow blocks, snow bricks and snow cobble to the kerfwell package for cut shapes, and
 * does nothing when that package is absent. Each material's fields start from a shared set built
 * out of its node definition, are adjusted where needed, and are then registered under the
 * material's name.
 */
#include "mods/snow/src/tierloft.hpp"

#include <string>

#include "mods/default/default.hpp"
#include "mods/snow/src/nodes.hpp"
#include "outside/kerfwell/kerfwell.hpp"
#include "platform/content_registry.hpp"
#include "platform/settings.hpp"

namespace mods::snow_files {

namespace {

using outside::kerfwell::VariantFields;

// Reads the definition at the time of the call, so the material has to be defined before. For an
// unknown one the description and textures keep their defaults.
VariantFields fields_of(const std::string& material, int hardness) {
    VariantFields fields;
    if (const platform::NodeDef* def = platform::lookup_node_def(material)) {
        fields.description = def->description;
        fields.face_textures = def->face_textures;
    }
    fields.groups = platform::GroupRatings{{"cracky", hardness}, {"crumbly", hardness},
                                           {"choppy", hardness}, {"oddly_breakable_by_hand", hardness},
                                           {"melts", 2},         {"icemaker", 1}};
    fields.sounds = snow_nodes::snow_sound_set();
    fields.passes_sunlight = true;
    fields.on_created = snow_nodes::frost_ground_below;
    return fields;
}

}  // namespace

void tierloft() {
    if (!platform::module_dir("kerfwell")) return;
    auto& saw_cutting = outside::kerfwell::tierloft();

    VariantFields ice = fields_of("default:ice", 1);
    ice.param2_mode = platform::Param2Mode::facedir;
    // Replaces the snow sounds that fields_of has set.
    ice.sounds = default_().node_sound_glass_defaults();
    ice.texture_alpha = true;
    saw_cutting.register_all("kerfwell", "ice", "default:ice", ice);

    VariantFields block = fields_of("default:snowblock", 3);
    block.param2_mode = platform::Param2Mode::facedir;
    saw_cutting.register_all("kerfwell", "snowblock", "default:snowblock", block);

    saw_cutting.register_all("kerfwell", "snow_brick", "snow:snow_brick", fields_of("snow:snow_brick", 2));
    saw_cutting.register_all("kerfwell", "snow_cobble", "snow:snow_cobble", fields_of("snow:snow_cobble", 2));
}

}  // namespace mods::snow_files
