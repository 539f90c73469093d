// The node detector: on while the node in front of it is the node it names, or anything at all.
#include <string>

#include "mods/master-zintra/duvidiz_detector/detector.hpp"
#include "mods/master-zintra/duvidiz_detector/detector_node.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods::detector {

namespace {
// Switches a node between an off and an on twin according to the node its front looks at. Once a
// second add_switching runs node_detector_scan, which compares the name found at front_of with the
// scanname in the metadata. That text is set through the form or by a telvane message on the
// node's channel, while a GET message leaves it alone and sends back the front node's name. The
// facing is fixed on placement by face_placer and lives in param2.
constexpr const char* off_name = "duvidiz_detector:node_detector_off";
constexpr const char* on_name = "duvidiz_detector:node_detector_on";

// The front lies against the facedir direction, hence the subtraction: with direction (0, 0, 1), a
// detector at (5, 2, 5) watches (5, 2, 4).
platform::Position front_of(const platform::Position& pos) {
    return platform::pos_subtract(pos, platform::direction_from_facedir(platform::read_node(pos).param2));
}

// Facing the placer's eyes: the detector then watches its neighbour on that side.
bool face_placer(const platform::Position& pos, platform::ObjectHandle placer, const platform::StackValue&,
                 const platform::PointedTarget&) {
    if (!placer) return false;
    platform::Position from = platform::object_position(placer);
    // A player's position is at the feet. Raising it to about eye height lets the height
    // difference count from where the player looks.
    if (platform::object_is_player(placer)) from.y += 1.5;
    // The vector runs from the placer to the node, and front_of looks the opposite way, so the
    // front ends up towards the placer. The `true` allows up and down as well as the four level
    // directions.
    const auto facing = platform::facedir_from_direction(platform::pos_subtract(pos, from), true);
    auto node = platform::read_node(pos);
    node.param2 = static_cast<std::uint8_t>(facing);
    platform::write_node(pos, node);
    platform::write_log("action", "real (6d) facedir: " + std::to_string(facing));
    return false;
}
}  // namespace

bool node_detector_scan(const platform::Position& pos) {
    const std::string scanname = platform::get_text(platform::node_meta(pos), "scanname");
    const platform::NodeName name = platform::read_node(front_of(pos)).name;
    // An empty scanname accepts anything but air and "ignore", the engine's name for a position
    // that is not loaded. A name given outright is compared exactly, so a scanname of "air" turns
    // the detector on while its front is empty.
    return name == scanname || (scanname.empty() && name != "air" && name != "ignore");
}

void node_detector_make_form(const platform::Position& pos) {
    platform::set_text(platform::node_meta(pos), "form", detector_form("Name of node to scan for (empty for any)"));
}

void define_node_detector() {
    auto twins = detector_twins(off_name, on_name, node_detector_make_form);
    twins.item_description = "Node Detector";
    twins.common.param2_mode = "facedir";
    twins.common.on_placed = face_placer;
    // A message on the channel becomes the scan name; "GET" asks for the node in front.
    telvane::Hooks hooks;
    hooks.receptor = true;
    hooks.effector = [](const platform::Position& pos, const platform::NodeRecord&, const std::string& channel,
                        const std::string& msg) {
        const auto meta = platform::node_meta(pos);
        if (channel != platform::get_text(meta, "telvane_channel")) return;
        // Tested before the store below, so the word GET can never become the scan name through a
        // message.
        if (msg == GET_COMMAND) {
            if (telvane::present()) telvane::bus().receptor_send(pos, channel, platform::read_node(front_of(pos)).name);
            return;
        }
        platform::set_text(meta, "scanname", msg);
        node_detector_make_form(pos);
    };
    twins.common.own.set(std::move(hooks));
    twins.each = [](platform::NodeDef& def, bool on) {
        const std::string steel = "default_steel_block.png";
        // The last texture belongs to the -z face, which is the side front_of reads at param2 0,
        // so the lamp face marks the watched side.
        def.face_textures = {steel, steel, steel,
                             steel, steel, on ? "ruvik_node_detector_on.png" : "ruvik_node_detector_off.png"};
    };
    zintra::define_twin_nodes(twins);
    // param2 must survive the swap: reset to 0, the node would watch a different side after its
    // first switch.
    add_switching(off_name, on_name, node_detector_scan, true);
    shaped(off_name, {{"default:steel_ingot", "group:zintra_conductor_craftable", "default:steel_ingot"},
                      {"default:steel_ingot", "duvidiz_ridivozadudor:ridivozadudor0000", "default:steel_ingot"},
                      {"default:steel_ingot", "default:steel_ingot", "default:steel_ingot"}});
}

}  // namespace mods::detector
