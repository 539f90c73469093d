// The lamp: lit at full light while powered.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

void load_duvidiz_lamp() {
    using namespace zintra;
    const std::string off = "duvidiz_lamp:lamp_off", on = "duvidiz_lamp:lamp_on";
    const platform::BoxSpec zintra_lamp_box = wallmounted_boxes({-0.3125, 0.375, -0.3125, 0.3125, 0.5, 0.3125},
                                                                {-0.3125, -0.5, -0.3125, 0.3125, -0.375, 0.3125},
                                                                {-0.375, -0.3125, -0.3125, -0.5, 0.3125, 0.3125});
    for (bool lit : {false, true}) {
        platform::NodeDef def;
        def.draw_kind = "nodebox";
        def.node_box = zintra_lamp_box;
        def.selection_box = zintra_lamp_box;
        def.param1_mode = "light";
        def.param2_mode = "wallmounted";
        def.passes_sunlight = true;
        def.walkable = true;
        def.sounds = default_().node_sound_glass_defaults();
        Effector effector;
        if (lit) {
            def.face_textures = {"ruvik_meselamp_on.png"};
            def.light_source = LIGHT_MAX;
            def.legacy_wall_mount = true;
            def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"zintra_effector_on", 1}};
            def.drop = off + " 1";
            effector.action_off = [off](const platform::Position& pos, const platform::NodeRecord& node, const Rule&) {
                swap_to(pos, node, off);
            };
        } else {
            def.face_textures = {"ruvik_meselamp_off.png"};
            def.inventory_image = "ruvik_meselamp.png";
            def.wield_image = "ruvik_meselamp.png";
            def.description = "Meselamp";
            def.groups = {{"dig_immediate", 3}, {"zintra_receptor_off", 1}, {"zintra_effector_off", 1}};
            effector.action_on = [on](const platform::Position& pos, const platform::NodeRecord& node, const Rule&) {
                swap_to(pos, node, on);
            };
        }
        define_circuit_node(lit ? on : off, std::move(def), {{}, std::move(effector), {}});
    }
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(off + " 1", {{"", "default:glass", ""}, {w, "default:steel_ingot", w}, {"", "default:glass", ""}});
}

} // namespace mods
