// The lamp: lit at full light while powered.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers the lamp as an off and an on node that share shape, sounds and digging, and differ in
// texture, light and groups. The effector roles receive both node names, so power changes the lamp
// by swapping one node for the other, and the light comes from the on node's definition alone.
void load_duvidiz_lamp() {
    using namespace zintra;
    TwinNodes twins(twin_names("duvidiz_lamp:lamp"));
    // The three boxes are for ceiling, floor and wall. Each is a plate 0.625 wide and 0.125 thick,
    // lying against the face it is mounted on.
    const platform::BoxSpec zintra_lamp_box = wallmounted_boxes({-0.3125, 0.375, -0.3125, 0.3125, 0.5, 0.3125},
                                                                {-0.3125, -0.5, -0.3125, 0.3125, -0.375, 0.3125},
                                                                {-0.375, -0.3125, -0.3125, -0.5, 0.3125, 0.3125});
    platform::NodeDef& def = twins.common;
    def.draw_kind = "nodebox";
    def.node_box = zintra_lamp_box;
    def.selection_box = zintra_lamp_box;
    def.param1_mode = "light";
    def.param2_mode = "wallmounted";
    def.passes_sunlight = true;
    def.walkable = true;
    def.sounds = default_().node_sound_glass_defaults();
    def.groups = {{"dig_immediate", 3}};
    twins.item_description = "Meselamp";
    // Both states name the off lamp as their drop, so a lit lamp does not turn into a lit item.
    twins.drop = twins.names.off + " 1";
    twins.each = [](platform::NodeDef& state, bool on) {
        state.face_textures = {"ruvik_meselamp_" + std::string(state_word(on)) + ".png"};
        if (on) {
            state.light_source = LIGHT_MAX;
            state.legacy_wall_mount = true;
            // groups.set changes one entry, where assigning a new table would lose the groups
            // already there.
            state.groups.set("zintra_effector_on", 1);
        } else {
            state.inventory_image = "ruvik_meselamp.png";
            state.wield_image = "ruvik_meselamp.png";
            state.groups.set("zintra_receptor_off", 1);
            state.groups.set("zintra_effector_off", 1);
        }
    };
    twins.roles = swapping_effector_twins(twins.names);
    define_twin_nodes(twins);
    // The group prefix lets any conductor in that group serve in the recipe.
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(twins.names.off + " 1",
                          {{"", "default:glass", ""}, {w, "default:steel_ingot", w}, {"", "default:glass", ""}});
}

}  // namespace mods
