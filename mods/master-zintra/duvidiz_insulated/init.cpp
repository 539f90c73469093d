// The insulated straight wire: joins only the two nodes along its bar.
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_insulated/insulated.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {
// Registers a wire whose off and on nodes conduct only along the bar, using this function to pick
// the two neighbours from the node's facing. The base pair lies along x; param2 1 and 3 are
// quarter turns and give the z pair, while a half turn swaps the two ends and so needs no change.
// Boxes and textures below are drawn for the unturned bar along x and have to agree with that
// pair.
RuleList insulated_wire_get_rules(const platform::NodeRecord& node) {
    const RuleList along_x = offsets({{1, 0, 0}, {-1, 0, 0}});
    return node.param2 == 1 || node.param2 == 3 ? rotate_rules_right(along_x) : along_x;
}
}  // namespace zintra

void load_duvidiz_insulated() {
    using namespace zintra;
    const std::string off = "duvidiz_insulated:insulated_off", on = "duvidiz_insulated:insulated_on";
    TwinNodes twins({off, on});
    // This assigns the whole definition, so the fields set one by one have to come after it.
    twins.common = insulated_wire_def();
    // The bar ends at 0.501, just past the node's face at 0.5, so it slightly overlaps the
    // neighbour.
    twins.common.node_box = fixed_boxes({{-0.501, -17.0 / 32, -3.0 / 32, 0.501, -13.0 / 32, 3.0 / 32}});
    twins.common.selection_box = fixed_boxes({{-0.501, -18.0 / 32, -7.0 / 32, 0.501, -12.0 / 32, 7.0 / 32}});
    twins.common.description = "Insulated Zintra";
    twins.common.groups = {{"dig_immediate", 3}};
    twins.item_description = "insulated zintras";
    twins.each = [](platform::NodeDef& def, bool lit) {
        const std::string st = state_word(lit);
        const std::string sides = "ruvik_insulated_wire_sides_" + st + ".png",
                          ends = "ruvik_insulated_wire_ends_" + st + ".png";
        // The third and fourth faces are the x faces, where the bar ends; the other four show its
        // sides.
        def.face_textures = {sides, sides, ends, ends, sides, sides};
    };
    twins.roles = conductor_twins(twins.names, RulesFn(insulated_wire_get_rules));
    define_twin_nodes(twins);
    add_rules("insulated", offsets({{1, 0, 0}, {-1, 0, 0}}));
    const std::string fiber = "duvidiz_materials:fiber", flat = "duvidiz:wire_00000000_off";
    mods::recipes::shaped(off + " 3", {{fiber, fiber, fiber}, {flat, flat, flat}, {fiber, fiber, fiber}});
}

}  // namespace mods
