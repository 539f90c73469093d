// The power plant: always on; its signal comes from being placed and dug.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers a plant-like node that acts as a receptor fixed in the on state, so it needs no
// handler or timer to give its signal, and the recipe that makes one from two conductor items
// above a sapling.
void load_duvidiz_powerplant() {
    using namespace zintra;
    platform::NodeDef def;
    def.draw_kind = "plantlike";
    def.visual_scale = 1;
    def.selection_box = fixed_boxes({{-0.3, -0.5, -0.3, 0.3, 0.2, 0.3}});
    def.param1_mode = "light";
    def.walkable = false;
    def.groups = {{"dig_immediate", 3}, {"zintra", 2}};
    def.face_textures = {"ruvik_power_plant.png"};
    def.inventory_image = "ruvik_power_plant.png";
    def.description = "Power Plant";
    def.light_source = LIGHT_MAX - 9;
    def.sounds = default_().node_sound_leaves_defaults();
    // Only the first of the three roles, the receptor, is filled; with effector and conductor
    // empty the plant gives power but answers to none.
    define_circuit_node("duvidiz_powerplant:power_plant", std::move(def), {receptor(true), {}, {}});
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped("duvidiz_powerplant:power_plant 1", {{w}, {w}, {"default:sapling"}});
}

}  // namespace mods
