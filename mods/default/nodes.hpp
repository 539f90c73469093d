#pragma once
// The base node catalogue, split by kind of node; default_files::nodes() runs the parts in order.
#include <string>
#include <string_view>

#include "platform/definitions.hpp"

namespace mods::default_nodes {

// Each registers one family of "default:" nodes.
void rock_nodes();
void soil_nodes();
void wood_nodes();
void glass_and_metal_nodes();
void leaves_nodes();
void plant_nodes();
void building_nodes();
void snow_and_ice_nodes();
void liquid_nodes();
void node_aliases();

// "default_<short_name>.png", the texture a base node shows by default.
std::string texture_of(std::string_view short_name);

// Registers "default:<short_name>"; a definition without face textures gets texture_of(short_name).
void define_base_node(std::string_view short_name, platform::NodeDef def);

// Sets inventory and wield image to one texture.
void set_item_images(platform::NodeDef& def, const platform::TextureSpec& image);

}  // namespace mods::default_nodes
