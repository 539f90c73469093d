// The water turbine: on while flowing water runs directly above it.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers the turbine's off and on nodes and two periodic actions, one for each state, that move
// a turbine between them. Each action looks at the node directly above; when the water there no
// longer matches the turbine's state, it writes the other node, updates the surroundings and then
// sends the receptor signal. The node name is the only state kept, so a turbine that already
// matches is left alone.
void load_duvidiz_hydroturbine() {
    using namespace zintra;
    const std::string off = "duvidiz_hydroturbine:hydro_turbine_off", on = "duvidiz_hydroturbine:hydro_turbine_on";
    TwinNodes twins({off, on});
    twins.common.draw_kind = "nodebox";
    twins.common.param1_mode = "light";
    twins.common.description = "Water Turbine";
    twins.common.sounds = default_().node_sound_stone_defaults();
    twins.common.groups = {{"dig_immediate", 2}};
    twins.drop = off + " 1";
    twins.each = [](platform::NodeDef& def, bool lit) {
        // The wheel is two crossed bars at heights 1.15 to 1.45, inside the node above, which
        // spans 0.5 to 1.5. That is the same node the action checks for water. The lit blades
        // reach 0.5 instead of 0.45.
        const double blade = lit ? 0.5 : 0.45;
        def.node_box = fixed_boxes({{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5},
                                    {-0.15, 0.5, -0.15, 0.15, 1.45, 0.15},
                                    {-blade, 1.15, -0.1, blade, 1.45, 0.1},
                                    {-0.1, 1.15, -blade, 0.1, 1.45, blade}});
        def.selection_box = def.node_box;
        def.face_textures = {"ruvik_hydro_turbine_" + std::string(state_word(lit)) + ".png"};
    };
    twins.roles = receptor_twins();
    define_twin_nodes(twins);
    // Each action is bound to one node name, so the captured lit already tells the turbine's
    // present state.
    for (bool lit : {false, true}) {
        platform::PeriodicNodeAction action;
        action.node_names = {lit ? on : off};
        action.interval = 1;
        action.chance = 1;
        action.action = [lit, on, off](const platform::Position& pos, const platform::NodeRecord&, int, int) {
            // The name must match exactly, so a water node with another name does not count as
            // flowing.
            const bool flowing = platform::read_node(pos + platform::Position{0, 1, 0}).name == "default:water_flowing";
            if (!lit && flowing) {
                // The node is replaced before the signal goes out, so whoever reacts to the signal
                // finds the turbine in its new state.
                platform::write_node(pos, {on});
                platform::update_nodes_around(pos);
                receptor_on(pos);
            } else if (lit && !flowing) {
                platform::write_node(pos, {off});
                platform::update_nodes_around(pos);
                receptor_off(pos);
            }
        };
        platform::add_periodic_node_action(std::move(action));
    }
    mods::recipes::shaped(off + " 2", {{"", "default:stick", ""},
                                       {"default:stick", "default:steel_ingot", "default:stick"},
                                       {"", "default:stick", ""}});
}

}  // namespace mods
