/*
 * Registers a fixed table of flowers as plant nodes that share one look and one set of groups,
 * with textures derived from their names and sounds supplied by the caller.
 */
#include "outside/flowers/flower_nodes.hpp"

#include <string>
#include <string_view>

#include "platform/content_registry.hpp"

namespace outside::flowers {

namespace {

struct Flower {
    const char* name;
    const char* description;
};

constexpr Flower flowers[] = {
    {"flowers:tulip", "Tulip"},
    {"flowers:rose", "Rose"},
    {"flowers:dandelion_yellow", "Yellow Dandelion"},
    {"flowers:dandelion_white", "White Dandelion"},
    {"flowers:geranium", "Blue Geranium"},
    {"flowers:viola", "Viola"},
};

// "flowers:rose" shows "flowers_rose.png".
std::string texture_of(std::string_view name) {
    std::string texture(name);
    // Needs a colon in the name: without one, find() returns npos and replace() throws.
    texture.replace(texture.find(':'), 1, "_");
    return texture + ".png";
}

}  // namespace

void define_flower_nodes(const platform::NodeSoundSet& sounds) {
    for (const auto& [name, description] : flowers) {
        platform::NodeDef def;
        def.description = description;
        def.draw_kind = "plantlike";
        def.face_textures = {texture_of(name)};
        def.inventory_image = def.face_textures.front();
        def.wield_image = def.face_textures.front();
        def.param1_mode = "light";
        def.passes_sunlight = true;
        def.walkable = false;
        // Lets another node be placed straight into the flower's cell.
        def.replaceable = true;
        def.groups = {{"snappy", 3}, {"flammable", 2}, {"flower", 1}, {"flora", 1}, {"attached_node", 1}};
        def.sounds = sounds;
        platform::BoxSpec box;
        // Only the lower middle of the cell can be pointed at: 0.3 wide, and 0.7 high from the
        // cell's floor.
        box.fixed = {{-0.15, -0.5, -0.15, 0.15, 0.2, 0.15}};
        def.selection_box = box;
        platform::define_node(name, std::move(def));
    }
}

}  // namespace outside::flowers
