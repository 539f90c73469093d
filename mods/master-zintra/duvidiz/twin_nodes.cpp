/*
 * Turns one description of a two-state device into two node definitions. Each pass copies the
 * common fields, adjusts them for the carried or the other twin, lets the per-state callback
 * override them, and registers the result with its circuit roles. The role builders return
 * callbacks that are run once per state, so they capture names and rules by value.
 */
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"

#include "mods/master-zintra/duvidiz/device_support.hpp"

namespace mods::zintra {

void define_twin_nodes(const TwinNodes& twins) {
    for (const bool on : {twins.item_is_on, !twins.item_is_on}) {
        platform::NodeDef def = twins.common;
        if (on == twins.item_is_on) {
            if (!twins.item_description.empty()) def.description = twins.item_description;
        } else {
            def.groups.set("not_in_creative_inventory", 1);
            def.drop = twins.drop.empty() ? twins.names.of(twins.item_is_on) : twins.drop;
        }
        if (twins.each) twins.each(def, on);
        define_circuit_node(twins.names.of(on), std::move(def), twins.roles ? twins.roles(on) : Duvidiz{});
    }
}

std::function<Duvidiz(bool on)> receptor_twins(Rules rules) {
    return [rules](bool on) { return Duvidiz{receptor(on, rules), {}, {}}; };
}

std::function<Duvidiz(bool on)> conductor_twins(const TwinNames& names, Rules rules) {
    return [names, rules](bool on) {
        return Duvidiz{{}, {}, on ? on_conductor(names.off, rules) : off_conductor(names.on, rules)};
    };
}

// Each twin gets just the action that leaves its state: the on node reacts to losing power, the
// off node to gaining it.
std::function<Duvidiz(bool on)> swapping_effector_twins(const TwinNames& names, Rules rules) {
    return [names, rules](bool on) {
        Effector effector;
        effector.rules = rules;
        const std::string twin = names.of(!on);
        const EffectorAction swap = [twin](const platform::Position& pos, const platform::NodeRecord& node,
                                           const Rule&) { swap_to(pos, node, twin); };
        (on ? effector.action_off : effector.action_on) = swap;
        return Duvidiz{{}, std::move(effector), {}};
    };
}

}  // namespace mods::zintra
