// The insulated T-junction: a bar along x and a stub to -z when unturned.
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {
// Registers an insulated wire that joins three neighbours, as an off and a lit twin sharing one
// rules function. tjunction_get_rules turns its offsets with param2 so that they follow the drawn
// bar and stub. As param2 0 already passes 1 to turned_left, the offsets are written one turn
// ahead of the boxes.
RuleList tjunction_get_rules(const platform::NodeRecord& node) {
    return turned_left(offsets({{0, 0, 1}, {1, 0, 0}, {0, 0, -1}}), node.param2 % 4 + 1);
}
}  // namespace zintra

void extrawires_files::tjunction() {
    using namespace zintra;
    const std::string off = "duvidiz_extrawires:tjunction_off", on = "duvidiz_extrawires:tjunction_on";
    const double t = 1.0 / 32;
    TwinNodes twins({off, on});
    twins.common = insulated_wire_def();
    // The stub ends at z = -3 * t, exactly where the bar begins, so the two boxes touch without
    // overlapping.
    twins.common.node_box = fixed_boxes(
        {{-0.501, -17 * t, -3 * t, 0.501, -13 * t, 3 * t}, {-3 * t, -17 * t, -0.499, 3 * t, -13 * t, -3 * t}});
    twins.common.selection_box = fixed_boxes({{-0.501, -18 * t, -16 * t, 0.501, -12 * t, 7 * t}});
    // This assignment replaces the groups that came with insulated_wire_def instead of adding to
    // them, so a group the node needs must be named here or in `each`.
    twins.common.groups = {{"dig_immediate", 3}};
    twins.item_description = "T-junction";
    twins.each = [](platform::NodeDef& def, bool lit) {
        const std::string st = state_word(lit);
        const std::string tb = "ruvik_insulated_wire_tjunction_tb_" + st + ".png";
        const std::string sides = "ruvik_insulated_wire_sides_" + st + ".png",
                          ends = "ruvik_insulated_wire_ends_" + st + ".png";
        // In the side order +x, -x, +z, -z only +z shows a plain side, as it is the one side
        // without an arm.
        def.face_textures = {tb, tb + "^[transformR180", ends, ends, sides, ends};
        // Set on the off twin alone, so a recipe that asks for this group accepts an unlit
        // T-junction.
        if (!lit) def.groups.set("zintra_conductor_craftable", 1);
    };
    twins.roles = conductor_twins(twins.names, RulesFn(tjunction_get_rules));
    define_twin_nodes(twins);
    const std::string ins = "duvidiz_insulated:insulated_off";
    mods::recipes::shaped(off + " 3", {{"", "", ""}, {ins, ins, ins}, {"", ins, ""}});
}

}  // namespace mods
