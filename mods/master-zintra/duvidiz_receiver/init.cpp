// The receiver: a flat wire at the place two behind a wall button or lever becomes a conductor
// that reaches back through the wall to the device, and turns back into the wire when the device
// goes. The wire and the receiver stand for one another: making or removing a receiver hands out
// nothing (a wire handed out at each swap would make wires from nothing each time a device is
// placed and dug), while a receiver dug by hand drops its wire.
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_receiver/receiver.hpp"
#include "platform/hooks.hpp"

namespace mods {

namespace zintra {

namespace {
// Keeps a conductor in step with devices mounted on a wall. Hooks for placing and digging a
// device, and for placing a wire, lead to receiver_place and receiver_remove, which work out the
// place from the device's param2 and swap the node there between wire and receiver. This turning
// serves both that place and the receiver's own rules, and the receiver is written with the
// device's param2, so the two always face alike.
RuleList turned_by_param2(RuleList list, int param2) {
    switch (param2) {
        case 2: return rotate_rules_left(list);
        case 3: return turned_right(list, 2);
        case 0: return rotate_rules_right(list);
        default: return list;
    }
}

// Only a rating of exactly 1 counts.
bool needs_receiver(const std::string& name) { return platform::item_group_rating(name, "zintra_needs_receiver") == 1; }
}  // namespace

// A caller whose device has already been dug must pass param2, since reading the map would then
// give another node's value.
platform::Position receiver_get_pos_from_rcpt(const platform::Position& device, std::optional<int> param2) {
    const int p2 = param2 ? *param2 : platform::read_node(device).param2;
    const RulesRef base = get_rules("receiver_pos");
    // The fallback equals the "receiver_pos" set registered at load. With param2 1 nothing is
    // turned, so a device at (5, 0, 0) has its place at (7, 0, 0).
    const RuleList turned = turned_by_param2(base ? *base : offsets({{2, 0, 0}}), p2);
    return addPosRule(device, flattenrules(turned).front());
}

RuleList receiver_get_rules(const platform::NodeRecord& node) {
    // Before turning, one link goes a step onward and the other two steps back to the device. With
    // param2 1 a receiver at (7, 0, 0) joins (8, 0, 0) and the device at (5, 0, 0).
    return turned_by_param2(offsets({{1, 0, 0}, {-2, 0, 0}}), node.param2);
}

void receiver_place(const platform::Position& device) {
    const platform::NodeRecord node = platform::read_node(device);
    const platform::Position place = receiver_get_pos_from_rcpt(device, node.param2);
    const platform::NodeRecord wire = platform::read_node(place);
    // Matches a wire of any shape, lit or not. With anything else at the place, nothing changes.
    if (wire.name.find("duvidiz:wire_") == std::string::npos) return;
    platform::clear_node(place);
    on_dignode(place, wire);  // a lit wire sends its off signal
    // The device can already be on, for instance when the wire is laid after the lever was
    // switched. The receiver then starts lit and sends the on signal itself.
    if (is_power_on(device)) {
        const platform::NodeRecord receiver{"duvidiz_receiver:receiver_on", 0, node.param2};
        platform::write_node(place, receiver);
        receptor_on(place, share(receiver_get_rules(receiver)));
    } else {
        platform::write_node(place, {"duvidiz_receiver:receiver_off", 0, node.param2});
    }
    update_autoconnect(place);
}

void receiver_remove(const platform::Position& device, const platform::NodeRecord& dug) {
    const platform::Position place = receiver_get_pos_from_rcpt(device, dug.param2);
    const platform::NodeRecord receiver = platform::read_node(place);
    // Matches both the lit and the unlit receiver, and keeps other nodes at that place untouched.
    if (receiver.name.find("duvidiz_receiver:receiver_") == std::string::npos) return;
    platform::clear_node(place);
    on_dignode(place, receiver);  // a lit receiver sends its off signal
    // The wire goes back unlit and in its base shape, whatever the receiver's state was. It must
    // be in the map before the connection update and the placing step run.
    const platform::NodeRecord wire{"duvidiz:wire_00000000_off"};
    platform::write_node(place, wire);
    update_autoconnect(place);
    on_placenode(place, wire);
}

}  // namespace zintra

void load_duvidiz_receiver() {
    using namespace zintra;
    add_rules("receiver_pos", offsets({{2, 0, 0}}));
    // The wire hook below searches these four sides, because a new wire cannot tell which way a
    // device faces.
    add_rules("receiver_pos_all", offsets({{2, 0, 0}, {-2, 0, 0}, {0, 0, 2}, {0, 0, -2}}));
    const std::string off = "duvidiz_receiver:receiver_off", on = "duvidiz_receiver:receiver_on";
    // The second box runs from z -3/2 to -1/2, the full depth of the neighbouring node, and so
    // draws the rod through the wall.
    const std::vector<platform::Box> rcvboxes{{-3.0 / 16, -3.0 / 16, -8.0 / 16, 3.0 / 16, 3.0 / 16, -13.0 / 32},
                                              {-1.0 / 32, -1.0 / 32, -3.0 / 2, 1.0 / 32, 1.0 / 32, -1.0 / 2},
                                              {-2.0 / 32, -17.0 / 32, -0.5, 2.0 / 32, 0, -0.40645},
                                              {-2.0 / 32, -17.0 / 32, -0.4355, 2.0 / 32, -14.0 / 32, 0.501}};
    TwinNodes twins({off, on});
    platform::NodeDef& def = twins.common;
    def.draw_kind = "nodebox";
    def.node_box = fixed_boxes(rcvboxes);
    def.selection_box = fixed_boxes({{-3.0 / 16, -8.0 / 16, -8.0 / 16, 3.0 / 16, 3.0 / 16, 8.0 / 16}});
    def.param1_mode = "light";
    def.param2_mode = "facedir";
    def.walkable = false;
    def.passes_sunlight = true;
    def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}};  // neither twin is carried
    def.drop = std::string("duvidiz:wire_00000000_off");
    twins.drop = "duvidiz:wire_00000000_off";
    twins.item_description = "You hacker you";
    twins.each = [](platform::NodeDef& state, bool lit) {
        const std::string st = state_word(lit);
        state.face_textures = {"receiver_top_" + st + ".png", "receiver_bottom_" + st + ".png",
                               "receiver_lr_" + st + ".png",  "receiver_lr_" + st + ".png",
                               "receiver_fb_" + st + ".png",  "receiver_fb_" + st + ".png"};
    };
    // Given as a function, since the links depend on each placed node's param2.
    twins.roles = conductor_twins(twins.names, RulesFn(receiver_get_rules));
    define_twin_nodes(twins);
    platform::on_node_placed([](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle,
                                const platform::NodeRecord&, const platform::StackValue&) {
        if (needs_receiver(node.name)) receiver_place(pos);
        return false;
    });
    platform::on_node_dug([](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle) {
        // Passes the dug record, because the device's own place no longer holds its param2.
        if (needs_receiver(node.name)) receiver_remove(pos, node);
    });
    // Covers the other order of building, where the device stood first and the wire comes later.
    platform::on_node_placed([](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle,
                                const platform::NodeRecord&, const platform::StackValue&) {
        if (node.name.find("duvidiz:wire_") == std::string::npos) return false;
        for_each_rule(*get_rules("receiver_pos_all"), [&](const Rule& r) {
            const platform::Position device = addPosRule(pos, r);
            // A device found here may face elsewhere. receiver_place goes by that device's own
            // param2, so it then looks at another place than pos.
            if (needs_receiver(platform::read_node(device).name)) receiver_place(device);
        });
        return false;
    });
}

}  // namespace mods
