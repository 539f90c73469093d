// The crossover: two insulated wires in one node, one along x and one bridging over it along z.
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {
// Lets two wires cross in one node without joining, by registering that node in four states. The
// rules keep the x pair and the z pair as separate wires, and each state's conductor gets the same
// rules and the same list of states. Which wires are on is thus held in the node's name alone. The
// unlit state is the one that is crafted, and the other three drop it.
RuleList crossover_get_rules() {
    return RuleList::of_wires({{offset(-1, 0, 0), offset(1, 0, 0)}, {offset(0, 0, -1), offset(0, 0, 1)}});
}
}  // namespace zintra

void extrawires_files::crossover() {
    using namespace zintra;
    // The order matters: `suffix` below runs in step with it, and the loop tests positions by
    // number. Position 0 has neither wire on, 1 and 2 have one, and 3 has both.
    const std::vector<std::string> states{"duvidiz_extrawires:crossover_off", "duvidiz_extrawires:crossover_01",
                                          "duvidiz_extrawires:crossover_10", "duvidiz_extrawires:crossover_on"};
    const Rules rules = rules_of(crossover_get_rules());
    const double t = 1.0 / 32;
    // The x wire runs straight through with its top at -13 * t. The z wire stops short of it on
    // both sides, climbs two posts and crosses on a bridge whose underside is at -9 * t, which
    // leaves a gap of 4 * t between them.
    const std::vector<platform::Box> boxes{
        {-0.501, -17 * t, -3 * t, 0.501, -13 * t, 3 * t}, {-3 * t, -17 * t, -0.501, 3 * t, -13 * t, -6 * t},
        {-3 * t, -17 * t, 6 * t, 3 * t, -13 * t, 0.501},  {-3 * t, -13 * t, -9 * t, 3 * t, -6 * t, -6 * t},
        {-3 * t, -13 * t, 6 * t, 3 * t, -6 * t, 9 * t},   {-3 * t, -9 * t, -9 * t, 3 * t, -6 * t, 9 * t}};
    const char* suffix[] = {"off", "01", "10", "on"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        platform::NodeDef def;
        def.draw_kind = "nodebox";
        def.param1_mode = "light";
        def.walkable = false;
        def.max_stack = 99;
        def.selection_box = fixed_boxes({{-0.5001, -18 * t, -0.501, 0.501, -5 * t, 0.501}});
        def.node_box = fixed_boxes(boxes);
        const std::string s = suffix[i];
        const std::string tb = "ruvik_insulated_wire_crossing_tb_" + s + ".png";
        // With both wires in the same state one end texture serves the four sides. In the mixed
        // states the x ends and z ends differ, so each pair gets its own.
        if (i == 0 || i == 3) {
            const std::string ends = "ruvik_insulated_wire_ends_" + s + ".png";
            def.face_textures = {tb, tb, ends, ends, ends, ends};
        } else {
            const std::string x = "ruvik_insulated_wire_ends_" + s + "x.png",
                              z = "ruvik_insulated_wire_ends_" + s + "z.png";
            def.face_textures = {tb, tb, x, x, z, z};
        }
        if (i == 0) {
            def.description = "Insulated Crossover";
            def.groups = {{"dig_immediate", 3}, {"zintra", 3}, {"zintra_conductor_craftable", 1}};
        } else {
            def.description = "You hacker you!";
            def.groups = {{"dig_immediate", 3}, {"zintra", 3}, {"not_in_creative_inventory", 1}};
            def.drop = states[0];
        }
        Conductor c;
        // Copied, not moved, because states[i] below and the later passes still need the list.
        c.states = states;
        c.rules = rules;
        define_circuit_node(states[i], std::move(def), {{}, {}, std::move(c)});
    }
    const std::string ins = "duvidiz_insulated:insulated_off";
    mods::recipes::shapeless(states[0], {ins, ins});
    // Gives back the two wires the crossover was made from, so crafting there and back loses
    // nothing.
    mods::recipes::shapeless(ins + " 2", {states[0]});
}

}  // namespace mods
