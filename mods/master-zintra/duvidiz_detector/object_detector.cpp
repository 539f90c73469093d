// The player detector: on while a player, or the one player it names, is within its radius.
#include "mods/master-zintra/duvidiz_detector/detector.hpp"
#include "mods/master-zintra/duvidiz_detector/detector_node.hpp"
#include "platform/objects.hpp"

namespace mods::detector {

namespace {
// Switches a node between an off and an on twin according to the players around it. add_switching
// calls object_detector_scan once a second, and the scan reads scanname afresh from the metadata.
// A name saved in the form or received as a telvane message on the detector's channel therefore
// takes effect at the next scan.
constexpr const char* off_name = "duvidiz_detector:object_detector_off";
constexpr const char* on_name = "duvidiz_detector:object_detector_on";
}  // namespace

bool object_detector_scan(const platform::Position& pos) {
    const std::string scanname = platform::get_text(platform::node_meta(pos), "scanname");
    for (const auto object : platform::objects_in_radius(pos, OBJECT_DETECTOR_RADIUS)) {
        const std::string name = platform::object_player_name(object);
        // The empty name is ruled out first, because an object without a player name would
        // otherwise match whenever scanname is empty. The comparison is exact, so scanname "ab"
        // does not match a player called "abc". The first match ends the search.
        if (!name.empty() && (scanname.empty() || name == scanname)) return true;
    }
    return false;
}

void object_detector_make_form(const platform::Position& pos) {
    platform::set_text(platform::node_meta(pos), "form", detector_form("Name of player to scan for (empty for any)"));
}

void define_object_detector() {
    auto twins = detector_twins(off_name, on_name, object_detector_make_form);
    twins.item_description = "Player Detector";
    // A message on the detector's channel becomes the name it looks for.
    telvane::Hooks hooks;
    hooks.effector = [](const platform::Position& pos, const platform::NodeRecord&, const std::string& channel,
                        const std::string& msg) {
        const auto meta = platform::node_meta(pos);
        if (channel != platform::get_text(meta, "telvane_channel")) return;
        // The message is stored as it comes. An empty one makes the detector react to any player,
        // and GET has no special meaning here, so it is taken as a name.
        platform::set_text(meta, "scanname", msg);
        object_detector_make_form(pos);
    };
    twins.common.own.set(std::move(hooks));
    twins.each = [](platform::NodeDef& def, bool on) {
        const std::string side = on ? "ruvik_object_detector_on.png" : "ruvik_object_detector_off.png";
        // Top and bottom stay plain steel, and the four sides show the state.
        def.face_textures = {"default_steel_block.png", "default_steel_block.png", side, side, side, side};
    };
    zintra::define_twin_nodes(twins);
    // param2 goes back to 0 on each switch, which costs nothing here because the scan looks in a
    // radius and uses no facing.
    add_switching(off_name, on_name, object_detector_scan, false);
    shaped(off_name, {{"default:steel_ingot", "default:steel_ingot", "default:steel_ingot"},
                      {"default:steel_ingot", "duvidiz_ridivozadudor:ridivozadudor0000", "default:steel_ingot"},
                      {"default:steel_ingot", "group:zintra_conductor_craftable", "default:steel_ingot"}});
}

}  // namespace mods::detector
