/*
 * Registers the base nodes family by family and holds the helpers for naming and defining them.
 * nodes() sets the order: the cover rules follow the soil nodes, and the sign, chests and furnace
 * come after the plain nodes and aliases.
 */
#include "mods/default/nodes.hpp"

#include "mods/default/default.hpp"
#include "mods/default/devices.hpp"
#include "mods/default/world_rules.hpp"
#include "platform/content_registry.hpp"

namespace mods {

namespace default_nodes {

std::string texture_of(std::string_view short_name) { return "default_" + std::string(short_name) + ".png"; }

void define_base_node(std::string_view short_name, platform::NodeDef def) {
    // Textures given by the caller are kept. Without them "stone" becomes "default:stone" showing
    // "default_stone.png".
    if (def.face_textures.empty()) def.face_textures = {texture_of(short_name)};
    platform::define_node("default:" + std::string(short_name), std::move(def));
}

void set_item_images(platform::NodeDef& def, const platform::TextureSpec& image) {
    def.inventory_image = image;
    def.wield_image = image;
}

// Aliases let the first name stand for the node given second; "snow" has no module prefix.
void node_aliases() {
    platform::define_alias("default:mese_block", "default:mese");
    platform::define_alias("snow", "default:snow");
}

}  // namespace default_nodes

namespace default_files {

void nodes() {
    using namespace default_nodes;
    rock_nodes();
    soil_nodes();
    world_rules::register_cover_rules();
    wood_nodes();
    glass_and_metal_nodes();
    leaves_nodes();
    plant_nodes();
    building_nodes();
    snow_and_ice_nodes();
    liquid_nodes();
    node_aliases();
    register_sign();
    register_chests();
    register_furnace();
}

}  // namespace default_files

}  // namespace mods
