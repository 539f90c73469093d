// The solar panel: on while the light at it is 12 or more.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers a dark and a lit wall-mounted node from one shared definition and lets light swap one
// for the other. Each of the two gets its own periodic action, run once a second, which can only
// move its node to the other state. A change writes the node first and then reports it to the
// circuit. The node name is the whole state, so nothing else has to be kept or restored.
void load_duvidiz_solarpanel() {
    using namespace zintra;
    const std::string off = "duvidiz_solarpanel:solar_panel_off", on = "duvidiz_solarpanel:solar_panel_on";
    TwinNodes twins({off, on});
    platform::NodeDef& def = twins.common;
    def.draw_kind = "nodebox";
    // A sixteenth of a node: each plate is 14 sixteenths square and one thick, lying against the
    // face it is mounted on.
    const double s = 1.0 / 16;
    def.node_box =
        wallmounted_boxes({-7 * s, 7 * s, -7 * s, 7 * s, 8 * s, 7 * s}, {-7 * s, -8 * s, -7 * s, 7 * s, -7 * s, 7 * s},
                          {-8 * s, -7 * s, -7 * s, -7 * s, 7 * s, 7 * s});
    def.selection_box = def.node_box;
    def.param1_mode = "light";
    def.param2_mode = "wallmounted";
    def.walkable = false;
    def.ground_content = true;
    def.face_textures = {"ruvik_solar_panel.png"};
    def.inventory_image = "ruvik_solar_panel.png";
    def.wield_image = "ruvik_solar_panel.png";
    def.sounds = default_().node_sound_glass_defaults();
    def.groups = {{"dig_immediate", 3}};
    twins.item_description = "Solar Panel";
    twins.roles = receptor_twins();
    define_twin_nodes(twins);
    for (bool lit : {false, true}) {
        platform::PeriodicNodeAction action;
        action.node_names = {lit ? on : off};
        action.interval = 1;
        action.chance = 1;
        // The captures are copies, because the action outlives the loop and this function. At
        // light 11 a dark panel stays dark, at 12 it turns on, and back at 11 the lit one turns
        // off.
        action.action = [lit, on, off](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
            // A position with no light reading counts as 0, so a lit panel there turns off.
            const int light = platform::node_light(pos).value_or(0);
            if (!lit && light >= 12) {
                // param2 holds the mounting side and must be carried over, or the panel would turn
                // to another face.
                platform::write_node(pos, {on, 0, node.param2});
                receptor_on(pos);
            } else if (lit && light < 12) {
                platform::write_node(pos, {off, 0, node.param2});
                receptor_off(pos);
            }
        };
        platform::add_periodic_node_action(std::move(action));
    }
    const std::string si = "duvidiz_materials:silicon";
    mods::recipes::shaped(off + " 1", {{si, si}, {si, si}});
}

}  // namespace mods
