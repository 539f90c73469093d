// The logic gates: each change at an input is recorded in the four-port state, the output is
// computed from it and driven, and a gate switched too often pops.
#include "mods/master-zintra/duvidiz_gates/gates.hpp"

#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/legacy.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "platform/objects.hpp"
#include "platform/time.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

// Registers an off and an on node for each kind in this table and keeps their output in step with
// their inputs. Placing a gate or changing an input leads to update_gate, which records the
// change, reads the four ports back, turns them into the gate's frame and asks gate_output for the
// answer. set_gate compares that answer with the state in the node's name and swaps and signals
// only when they differ. Between calls the inputs live in the port record and the output in the
// node name. Rules and ports both turn by param2 % 4, so a change to one turn needs the same
// change to the other.
std::vector<GateKind> gates() { return {{"diode", 1}, {"not", 1}, {"nand", 2}, {"and", 2}, {"xor", 2}}; }

namespace {
RuleList turned_by_facing(RuleList base, const platform::NodeRecord& node) {
    return turned_left(std::move(base), node.param2 % 4);
}

// World ports into the gate's frame, one step per quarter turn: a from b, b from c, c from d, d from a.
gate_ports::PortStates rotate_ports(gate_ports::PortStates p, int turns) {
    // With turns 1, the gate's a reads world b and its d reads world a. Four turns would give the
    // start again, which is why the caller passes param2 % 4.
    for (int i = 0; i < turns; ++i) p = {p.b, p.c, p.d, p.a};
    return p;
}

// The kind comes from the GateField stored in the node definition, not from cutting up the name.
// An unknown node or one without the field gives empty text, which update_gate takes as "not a
// gate".
std::string kind_of(const std::string& name) {
    const auto* def = platform::lookup_node_def(name);
    const auto* field = def ? def->own.get<GateField>() : nullptr;
    return field ? field->duvidiz_gate : "";
}

void pop_gate(const platform::Position& pos, const std::string& kind) {
    platform::clear_node(pos);
    // The off signal is sent 0.2 seconds after the node is gone, over the flat rules instead of
    // the gate's own output rule. The position is captured by value because this function has
    // returned by then.
    platform::call_later(0.2, [pos] { receptor_off(pos, zintra().rules.flat); });
    platform::spawn_dropped_item(pos, "duvidiz_gates:" + kind + "_off");
}

void set_gate(const platform::Position& pos, const platform::NodeRecord& node, const std::string& kind, bool on) {
    const bool is_on = node.name.find("_on") != std::string::npos;
    // An unchanged output ends here, so an input change that does not alter the result sends no
    // signal and does not reach the overheat check.
    if (on == is_on) return;
    // When this is true the gate has been cleared and dropped as an item, so the swap below must
    // not run.
    if (do_overheat(pos)) {
        pop_gate(pos, kind);
        return;
    }
    swap_to(pos, node, "duvidiz_gates:" + kind + (on ? "_on" : "_off"));
    // The record was taken before the swap, but only its param2 matters here, so the signal leaves
    // on the side the gate was facing.
    const auto output = share(gate_get_output_rules(node));
    on ? receptor_on(pos, output) : receptor_off(pos, output);
}
}  // namespace

RuleList gate_get_output_rules(const platform::NodeRecord& node) {
    return turned_by_facing(offsets({{1, 0, 0}}), node);
}
RuleList gate_get_input_rules_oneinput(const platform::NodeRecord& node) {
    return turned_by_facing(offsets({{-1, 0, 0}, {1, 0, 0}}), node);
}
RuleList gate_get_input_rules_twoinputs(const platform::NodeRecord& node) {
    return turned_by_facing(offsets({{0, 0, 1}, {0, 0, -1}, {1, 0, 0}}), node);
}

// One-input kinds read a, two-input kinds read b and d. With b on and d off, and gives false while
// nand and xor give true. An unlisted kind gives false, so a new entry in gates() needs its own
// line here.
bool gate_output(const std::string& kind, bool a, bool b, bool d) {
    if (kind == "diode") return a;
    if (kind == "not") return !a;
    if (kind == "nand") return !(b && d);
    if (kind == "and") return b && d;
    if (kind == "xor") return b != d;
    return false;
}

void update_gate(const platform::Position& pos, const platform::NodeRecord& node,
                 const std::optional<ChangeInput>& rule, const std::string& newstate) {
    // Recording comes first because the ports are read back from the same position below. Reading
    // before this would compute the output from the inputs as they were before the change.
    gate_ports::update_real_portstates(pos, rule, newstate);
    const std::string kind = kind_of(node.name);
    if (kind.empty()) return;
    // For param2 1 a two-input gate compares world c and world a, since these become its b and d.
    const gate_ports::PortStates p = rotate_ports(gate_ports::get_real_portstates(pos), node.param2 % 4);
    set_gate(pos, node, kind, gate_output(kind, p.a, p.b, p.d));
}

}  // namespace zintra

void load_duvidiz_gates() {
    using namespace zintra;
    for (const GateKind& gate : gates()) {
        TwinNodes twins(twin_names("duvidiz_gates:" + gate.name));
        platform::NodeDef& def = twins.common;
        def.draw_kind = "nodebox";
        def.node_box = fixed_boxes({{-8.0 / 16, -8.0 / 16, -8.0 / 16, 8.0 / 16, -7.0 / 16, 8.0 / 16}});
        def.selection_box = def.node_box;
        def.param1_mode = "light";
        def.param2_mode = "facedir";
        def.walkable = true;
        def.sounds = default_().node_sound_stone_defaults();
        def.groups = {{"dig_immediate", 2}, {"overheat", 1}};
        def.description = "You hacker you!";
        // No input has changed at placing, so no rule is passed. The output is still computed,
        // because a not gate whose input reads off has to drive its output without waiting for a
        // first change.
        def.on_created = [](const platform::Position& pos) {
            update_gate(pos, platform::read_node(pos), std::nullopt, "");
        };
        def.own.set(GateField{gate.name});
        twins.item_description = gate.name + " Gate";
        // gate is captured by reference into the table from gates(), which lives as long as this
        // loop, so the call that uses it has to stay inside the loop body.
        twins.each = [&gate](platform::NodeDef& state, bool lit) {
            const std::string texture = "ruvik_microcontroller_bottom.png^ruvik_gate_" + std::string(state_word(lit)) +
                                        ".png^ruvik_gate_" + gate.name + ".png";
            state.face_textures = {texture};
            state.inventory_image = texture;
        };
        Effector effector;
        effector.rules =
            gate.inputnumber == 1 ? RulesFn(gate_get_input_rules_oneinput) : RulesFn(gate_get_input_rules_twoinputs);
        effector.action_change = [](const platform::Position& pos, const platform::NodeRecord& node,
                                    const ChangeInput& input,
                                    const std::string& newstate) { update_gate(pos, node, input, newstate); };
        twins.roles = [effector](bool lit) {
            return Duvidiz{receptor(lit, RulesFn(gate_get_output_rules)), effector, {}};
        };
        define_twin_nodes(twins);
    }
    // The two-input recipes share one pattern and differ in the middle right item: a wire makes
    // and, a torch makes nand, a second silicon makes xor.
    const std::string w = "duvidiz:zintra", t = "duvidiz_torch:zintra_torch_on", si = "duvidiz_materials:silicon";
    mods::recipes::shaped("duvidiz_gates:diode_off", {{"", "", ""}, {w, t, t}, {"", "", ""}});
    mods::recipes::shaped("duvidiz_gates:not_off", {{"", "", ""}, {w, t, w}, {"", "", ""}});
    mods::recipes::shaped("duvidiz_gates:and_off", {{w, "", ""}, {"", si, w}, {w, "", ""}});
    mods::recipes::shaped("duvidiz_gates:nand_off", {{w, "", ""}, {"", si, t}, {w, "", ""}});
    mods::recipes::shaped("duvidiz_gates:xor_off", {{w, "", ""}, {"", si, si}, {w, "", ""}});
}

}  // namespace mods
