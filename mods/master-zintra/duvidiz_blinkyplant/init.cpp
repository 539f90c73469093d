// The blinking plant: toggles every few seconds; a right-click switches it off and on again.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

void load_duvidiz_blinkyplant() {
    using namespace zintra;
    const std::string deactivated = "duvidiz_blinkyplant:blinky_plant", off = "duvidiz_blinkyplant:blinky_plant_off",
                      on = "duvidiz_blinkyplant:blinky_plant_on";
    struct Form {
        std::string name;
        bool lit;
    };
    for (const Form& form : {Form{deactivated, false}, Form{off, false}, Form{on, true}}) {
        platform::NodeDef def;
        def.draw_kind = "plantlike";
        def.visual_scale = 1;
        def.selection_box = fixed_boxes({{-0.3, -0.5, -0.3, 0.3, 0.2, 0.3}});
        def.walkable = false;
        def.sounds = default_().node_sound_leaves_defaults();
        def.face_textures = {form.lit ? "ruvik_blinky_plant_on.png" : "ruvik_blinky_plant_off.png"};
        def.inventory_image = "ruvik_blinky_plant_off.png";
        if (form.name == deactivated) {
            def.description = "Deactivated Blinky Plant";
            def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}};
            def.drop = off + " 1";
        } else {
            def.description = "Blinky Plant";
            def.param1_mode = "light";
            def.groups = {{"dig_immediate", 3}, {"zintra", 2}};
            if (form.lit) {
                def.groups.set("not_in_creative_inventory", 1);
                def.drop = off + " 1";
                def.light_source = LIGHT_MAX - 7;
            }
        }
        def.on_right_click = [deactivated, off, on](const platform::Position& pos, const platform::NodeRecord& node,
                                                    platform::ObjectHandle, const platform::StackValue&)
            -> std::optional<platform::StackValue> {
            if (node.name == deactivated) {
                platform::write_node(pos, {off});
            } else if (node.name == off) {
                platform::write_node(pos, {deactivated});
            } else {
                platform::write_node(pos, {deactivated});
                receptor_off(pos);
            }
            return std::nullopt;
        };
        define_circuit_node(form.name, std::move(def), {receptor(form.lit), {}, {}});
    }
    platform::PeriodicNodeAction action;
    action.node_names = {off, on};
    action.interval = BLINKY_PLANT_INTERVAL;
    action.chance = 1;
    action.action = [off, on](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
        if (node.name == off) {
            platform::write_node(pos, {on});
            receptor_on(pos);
        } else {
            platform::write_node(pos, {off});
            receptor_off(pos);
        }
        platform::update_nodes_around(pos);
    };
    platform::add_periodic_node_action(std::move(action));
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(off + " 1", {{"", w, ""}, {"", w, ""}, {"default:sapling", "default:sapling", "default:sapling"}});
}

} // namespace mods
