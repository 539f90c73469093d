// The inverting torch: on unless one of its two inputs behind its wall is powered.
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/default/constants.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

namespace {
// Inverts its input by polling: once a second the action reads the input positions, compares the
// result with the node's name and, when they disagree, swaps the node and tells the circuit. The
// input and output offsets are written for one mounting side, and this helper turns them to the
// side held in param2. The sides 0, 1, 2, 4 and 5 have a turn of their own, while 3 and any other
// value keep the offsets as written. Outputs go through the same turn in the node's role and in
// the action, so both name the same positions.
RuleList rotate_torch_rules(RuleList rules, int wallside) {
    switch (wallside) {
        case 5: return rotate_rules_right(rules);
        case 2: return rotate_rules_right(rotate_rules_right(rules));
        case 4: return rotate_rules_left(rules);
        case 1: return rotate_rules_down(rules);
        case 0: return rotate_rules_up(rules);
        default: return rules;
    }
}
}  // namespace

RuleList torch_get_output_rules(const platform::NodeRecord& node) {
    // As written, these are the direct neighbours except the one at x-1, which is the wall side.
    return rotate_torch_rules(offsets({{1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}}), node.param2);
}

RuleList torch_get_input_rules(const platform::NodeRecord& node) {
    // As written, the wall node is at x-1, so the inputs are the node right behind it and the node
    // on top of it. The wall node itself is not read.
    return rotate_torch_rules(offsets({{-2, 0, 0}, {-1, 1, 0}}), node.param2);
}

}  // namespace zintra

void load_duvidiz_torch() {
    using namespace zintra;
    const std::string on = "duvidiz_torch:zintra_torch_on", off = "duvidiz_torch:zintra_torch_off";
    TwinNodes twins({off, on});
    // The item is the lit twin, which is also what the recipe gives. If it is placed where an
    // input is powered, the action turns it off on a later run.
    twins.item_is_on = true;
    platform::NodeDef& def = twins.common;
    def.draw_kind = "torchlike";
    def.param1_mode = "light";
    def.param2_mode = "wallmounted";
    def.walkable = false;
    def.selection_box = wallmounted_boxes({-0.1, -0.1, -0.1, 0.1, 0.5, 0.1}, {-0.1, -0.5, -0.1, 0.1, 0.1, 0.1},
                                          {-0.5, -0.1, -0.1, 0.1, 0.1, 0.1});
    def.groups = {{"dig_immediate", 3}};
    twins.item_description = "Zintra Torch";
    twins.each = [](platform::NodeDef& state, bool lit) {
        const std::string st = state_word(lit);
        state.passes_sunlight = lit;
        state.face_textures = {"ruvik_torches_" + st + ".png", "ruvik_torches_" + st + "_ceiling.png",
                               "ruvik_torches_" + st + "_side.png"};
        state.inventory_image = "ruvik_torches_" + st + ".png";
        if (lit) {
            state.wield_image = "ruvik_torches_on.png";
            // Only the lit state gives light, five levels below the maximum.
            state.light_source = LIGHT_MAX - 5;
        }
    };
    twins.roles = receptor_twins(RulesFn(torch_get_output_rules));
    define_twin_nodes(twins);
    platform::PeriodicNodeAction action;
    action.node_names = {on, off};
    action.interval = 1;
    action.chance = 1;
    action.action = [on, off](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
        bool powered = false;
        for_each_rule(torch_get_input_rules(node), [&](const Rule& r) {
            // One powered input is enough, so the rest are not asked once it is found.
            if (!powered && is_power_on(addPosRule(pos, r))) powered = true;
        });
        // The list depends on param2 and not on the state, so one list serves both branches.
        const auto outputs = share(torch_get_output_rules(node));
        // A torch whose name already fits its inputs is left alone, so the circuit hears of
        // changes only. For example, a lit torch with a powered input goes off, and the next run
        // finds nothing to do.
        if (powered && node.name == on) {
            swap_to(pos, node, off);
            receptor_off(pos, outputs);
        } else if (!powered && node.name == off) {
            swap_to(pos, node, on);
            receptor_on(pos, outputs);
        }
    };
    platform::add_periodic_node_action(std::move(action));
    mods::recipes::shaped(on + " 4", {{"group:zintra_conductor_craftable"}, {"default:stick"}});
}

}  // namespace mods
