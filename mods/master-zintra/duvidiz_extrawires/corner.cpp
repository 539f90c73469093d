// The insulated corner: two arms, to -x and to -z when unturned.
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {
// Registers an insulated wire that joins two neighbours at a right angle, as an off and a lit twin
// sharing one rules function. corner_get_rules turns the offsets with the node's param2, so the
// connections follow the drawn arms. The offsets are written one turn ahead of the boxes, since
// param2 0 already passes 0 % 4 + 1 = 1 to turned_left.
RuleList corner_get_rules(const platform::NodeRecord& node) {
    return turned_left(offsets({{1, 0, 0}, {0, 0, -1}}), node.param2 % 4 + 1);
}
}  // namespace zintra

void extrawires_files::corner() {
    using namespace zintra;
    const std::string off = "duvidiz_extrawires:corner_off", on = "duvidiz_extrawires:corner_on";
    const double t = 1.0 / 32;
    TwinNodes twins({off, on});
    twins.common = insulated_wire_def();
    // The wire spans heights -17/32 to -13/32, so it dips 1/32 below the node's floor at -16/32.
    twins.common.node_box =
        fixed_boxes({{-0.501, -17 * t, -3 * t, 0, -13 * t, 3 * t}, {-3 * t, -17 * t, -0.499, 3 * t, -13 * t, 3 * t}});
    twins.common.selection_box = fixed_boxes({{-0.501, -18 * t, -16 * t, 5 * t, -12 * t, 5 * t}});
    twins.common.groups = {{"dig_immediate", 3}};
    twins.item_description = "Zintra Corner";
    twins.each = [](platform::NodeDef& def, bool lit) {
        const std::string st = state_word(lit);
        const std::string tb = "ruvik_insulated_wire_curved_tb_" + st + ".png";
        const std::string sides = "ruvik_insulated_wire_sides_" + st + ".png",
                          ends = "ruvik_insulated_wire_ends_" + st + ".png";
        // After top and bottom the order is +x, -x, +z, -z, so the cut ends fall on -x and -z,
        // where the arms leave the node.
        def.face_textures = {tb, tb + "^[transformR270", sides, ends, sides, ends};
    };
    twins.roles = conductor_twins(twins.names, RulesFn(corner_get_rules));
    define_twin_nodes(twins);
    const std::string ins = "duvidiz_insulated:insulated_off";
    mods::recipes::shaped(off + " 3", {{"", "", ""}, {ins, ins, ""}, {"", ins, ""}});
}

}  // namespace mods
