// The vertical wire family: a rod, and the top and bottom forms a column takes at its ends.
#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

namespace {
// Keeps a column of vertical wire in shape: a plain rod in the middle or standing alone, a bottom
// form at the foot and a top form at the head. Placing or digging a piece runs vertical_update,
// which has vertical_updatepos choose the form again for that position and the ones directly above
// and below. The VerticalConductor record on a definition marks it as one of the family and
// carries its on or off state, so a change of form keeps the state. The registration loop builds
// an off and a lit twin for each form.
const VerticalConductor* vertical_of(const std::string& name) {
    const auto* def = platform::lookup_node_def(name);
    return def ? def->own.get<VerticalConductor>() : nullptr;
}
}  // namespace

// Looks at the two vertical neighbours alone: wire only above makes a bottom, wire only below
// makes a top, and both or neither leave the plain rod. A lit piece with wire above and none below
// becomes "duvidiz_extrawires:vertical_bottom_on". A position holding something else is left
// untouched.
void vertical_updatepos(const platform::Position& pos) {
    const platform::NodeRecord node = platform::read_node(pos);
    const auto* vertical = vertical_of(node.name);
    if (!vertical) return;
    const bool above = vertical_of(platform::read_node(pos + platform::Position{0, 1, 0}).name) != nullptr;
    const bool below = vertical_of(platform::read_node(pos + platform::Position{0, -1, 0}).name) != nullptr;
    std::string form = "duvidiz_extrawires:vertical_";
    if (above && !below) form += "bottom_";
    else if (below && !above) form += "top_";
    // The name put together here must match one made by the registration loop, so the form names
    // there and the pieces used here have to change together.
    platform::write_node(pos, {form + vertical->state, node.param1, 0});
}

// One step each way is enough, because a piece's form depends on nothing further than its direct
// neighbours. The order of the three calls is free: rewriting a piece changes its form but not its
// membership in the family, which is what the neighbours test.
void vertical_update(const platform::Position& pos) {
    vertical_updatepos(pos);
    vertical_updatepos(pos + platform::Position{0, 1, 0});
    vertical_updatepos(pos + platform::Position{0, -1, 0});
}

}  // namespace zintra

void extrawires_files::vertical() {
    using namespace zintra;
    const double s = 1.0 / 16;
    const platform::Box rod{-s, -8 * s, -s, s, 8 * s, s};
    const platform::Box plate{-8 * s, -8 * s, -8 * s, 8 * s, -7 * s, 8 * s};
    // Starts at -7 * s, the top of the plate, so rod and plate meet without overlapping in the
    // bottom form.
    const platform::Box rod_up{-s, -7 * s, -s, s, 8 * s, s};
    struct Form {
        const char* name;
        std::vector<platform::Box> boxes;
        RuleList rules;
    };
    // The rules follow the shape: the rod conducts up and down, while the two end forms join the
    // four level neighbours and the one vertical neighbour inside the column. The top form has no
    // upward link and the bottom form no downward one.
    const Form forms[] = {
        {"vertical", {rod}, offsets({{0, 1, 0}, {0, -1, 0}})},
        {"vertical_top", {plate}, offsets({{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}})},
        {"vertical_bottom", {plate, rod_up}, offsets({{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}})},
    };
    const std::string item = "duvidiz_extrawires:vertical_off";
    for (const auto& form : forms) {
        TwinNodes twins(twin_names(std::string("duvidiz_extrawires:") + form.name));
        const bool plain = std::string(form.name) == "vertical";
        platform::NodeDef& def = twins.common;
        def.draw_kind = "nodebox";
        def.param1_mode = "light";
        def.walkable = false;
        def.passes_sunlight = true;
        def.description = "Vertical zintra";
        def.node_box = fixed_boxes(form.boxes);
        def.selection_box = def.node_box;
        def.groups = {{"dig_immediate", 3}};
        if (!plain) {  // only the plain rod is carried
            def.groups.set("not_in_creative_inventory", 1);
            def.drop = item;
        }
        def.on_placed = [](const platform::Position& pos, platform::ObjectHandle, const platform::StackValue&,
                           const platform::PointedTarget&) {
            vertical_update(pos);
            return false;
        };
        def.on_dug = [](const platform::Position& pos, const platform::NodeRecord&, const platform::NodeMetaSnapshot&,
                        platform::ObjectHandle) { vertical_update(pos); };
        twins.drop = item;
        twins.each = [plain](platform::NodeDef& state, bool lit) {
            const std::string st = state_word(lit);
            const std::string side = "wires_vertical_" + st + ".png";
            // The end forms show the full wire texture above and below because their plate covers
            // the whole node. The thin rod uses its side texture there too.
            const std::string full = plain ? side : "wires_full_" + st + ".png";
            state.face_textures = {full, full, side, side, side, side};
            // Without this record vertical_of would not recognise the node, and its neighbours
            // would shape themselves as if the column ended there.
            state.own.set(VerticalConductor{st});
        };
        twins.roles = conductor_twins(twins.names, rules_of(form.rules));
        define_twin_nodes(twins);
    }
    const std::string flat = "duvidiz:wire_00000000_off";
    mods::recipes::shaped(item + " 3", {{flat}, {flat}, {flat}});
    // One vertical piece turns back into one flat wire, which matches the three for three above,
    // so converting either way loses nothing.
    mods::recipes::shaped(flat, {{item}});
}

}  // namespace mods
