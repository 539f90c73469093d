// The blinking plant: toggles every few seconds; a right-click switches it off and on again.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Defines three node types that form a small state machine: a deactivated plant and an off and an
// on twin. The periodic action swaps the twins back and forth and queues the matching receptor
// signal, but does not list the deactivated type, so that one rests until a right-click turns it
// into the off twin. A right-click on either twin leads back to the deactivated type.
void load_duvidiz_blinkyplant() {
    using namespace zintra;
    const std::string deactivated = "duvidiz_blinkyplant:blinky_plant";
    TwinNodes twins(twin_names(deactivated));
    const std::string off = twins.names.off, on = twins.names.on;
    // What the switched-off plant shares with the blinking twins.
    platform::NodeDef plant;
    plant.draw_kind = "plantlike";
    plant.visual_scale = 1;
    plant.selection_box = fixed_boxes({{-0.3, -0.5, -0.3, 0.3, 0.2, 0.3}});
    plant.walkable = false;
    plant.sounds = default_().node_sound_leaves_defaults();
    plant.face_textures = {"ruvik_blinky_plant_off.png"};
    plant.inventory_image = "ruvik_blinky_plant_off.png";
    // One handler serves all three types because each definition is copied from plant. The names
    // are captured by value, since the handler runs long after this function has returned.
    plant.on_right_click = [deactivated, off, on](const platform::Position& pos, const platform::NodeRecord& node,
                                                  platform::ObjectHandle,
                                                  const platform::StackValue&) -> std::optional<platform::StackValue> {
        if (node.name == deactivated) {
            platform::write_node(pos, {off});
        } else if (node.name == off) {
            platform::write_node(pos, {deactivated});
        } else {
            // Only the lit plant has been feeding its neighbours, so only here must a receptor-off
            // follow; without it the wires around would stay powered by a resting plant.
            platform::write_node(pos, {deactivated});
            receptor_off(pos);
        }
        return std::nullopt;
    };

    platform::NodeDef switched_off = plant;
    switched_off.description = "Deactivated Blinky Plant";
    switched_off.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}};
    // Digging a resting plant yields the off twin, which starts blinking again once placed.
    switched_off.drop = off + " 1";
    define_circuit_node(deactivated, std::move(switched_off), {receptor(false), {}, {}});

    twins.common = plant;
    twins.common.description = "Blinky Plant";
    twins.common.param1_mode = "light";
    twins.common.groups = {{"dig_immediate", 3}, {"zintra", 2}};
    twins.drop = off + " 1";
    twins.each = [](platform::NodeDef& def, bool lit) {
        if (!lit) return;
        def.face_textures = {"ruvik_blinky_plant_on.png"};
        def.light_source = LIGHT_MAX - 7;
    };
    twins.roles = receptor_twins();
    define_twin_nodes(twins);

    platform::PeriodicNodeAction action;
    action.node_names = {off, on};
    action.interval = BLINKY_PLANT_INTERVAL;
    action.chance = 1;
    action.action = [off, on](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
        if (node.name == off) {
            // The node is written before the signal is queued, so the queued action finds the
            // plant already in its new state. The other branch keeps the same order.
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
    mods::recipes::shaped(off + " 1",
                          {{"", w, ""}, {"", w, ""}, {"default:sapling", "default:sapling", "default:sapling"}});
}

}  // namespace mods
