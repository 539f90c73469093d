// Pressure plates: on while an object rests on them, driving also the node two below.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz_pressureplates/pressure_plate.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

namespace {
// Registers plates as pairs of node types, off and on, that a node timer switches by the objects
// near them. Creating either type starts the timer; pp_on_timer then finds both names in the
// PressurePlate record on the definition, writes the other state and signals from the plate and at
// the node two below. This helper is the off half for that lower node, used when the timer
// releases a plate and when a pressed one is dug. It leaves the node on while another receptor
// still feeds it.
void release_below(const platform::Position& pos) {
    const platform::Position below = pos + platform::Position{0, -2, 0};
    if (!connected_to_receptor(below)) turnoff(below);
}
}  // namespace

bool pp_on_timer(const platform::Position& pos, double) {
    const platform::NodeRecord node = platform::read_node(pos);
    const auto* def = platform::lookup_node_def(node.name);
    const auto* plate = def ? def->own.get<PressurePlate>() : nullptr;
    // A node with no definition, or one whose definition has no plate record, is left alone.
    if (!plate) return false;
    const auto objects = platform::objects_in_radius(pos, 1);
    const platform::Position below = pos + platform::Position{0, -2, 0};
    // Release needs the whole radius empty, while pressing needs an object in the height band
    // below. Something beside a pressed plate therefore keeps it down.
    if (objects.empty() && node.name == plate->onstate) {
        const PressurePlate pair = *plate;  // the write below may replace the definition's record
        // The off state is written before the signals, so the power checks that follow meet a
        // released plate.
        platform::write_node(pos, {pair.offstate});
        receptor_off(pos);
        release_below(pos);
        return true;
    }
    const PressurePlate pair = *plate;
    for (const auto& object : objects) {
        const double y = platform::object_position(object).y;
        // Accepts only objects lower than the node's centre and less than one node below it. For a
        // plate at y 10, an object at 9.5 presses it and one at 10 does not.
        if (y > pos.y - 1 && y < pos.y) {
            platform::write_node(pos, {pair.onstate});
            receptor_on(pos);
            turnon(below);
        }
    }
    return true;
}

void register_pressure_plate(const std::string& offstate, const std::string& onstate, const std::string& description,
                             const std::vector<std::string>& textures_off, const std::vector<std::string>& textures_on,
                             const platform::TextureSpec& image_w, const platform::TextureSpec& image_i,
                             std::vector<std::vector<std::string>> recipe) {
    // What goes into common is shared by both types; the each function below then adds what
    // differs between off and on.
    TwinNodes twins({offstate, onstate});
    platform::NodeDef& def = twins.common;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    def.groups = {{"snappy", 2}, {"oddly_breakable_by_hand", 3}};
    def.on_created = [](const platform::Position& pos) { platform::start_node_timer(pos, PRESSURE_PLATE_INTERVAL); };
    def.on_timer = pp_on_timer;
    // Set on both types, so the timer can find the partner's name from whichever state it meets.
    def.own.set(PressurePlate{offstate, onstate});
    twins.item_description = description;
    // Captures the parameters by reference, so it must not be called once this function has
    // returned.
    twins.each = [&](platform::NodeDef& state, bool on) {
        const double s = 1.0 / 16;
        // The top sinks from -7/16 to -7.5/16 when pressed, which makes the plate half as thick,
        // 1/32 instead of 1/16.
        state.node_box = fixed_boxes({{-7 * s, -8 * s, -7 * s, 7 * s, (on ? -7.5 : -7.0) * s, 7 * s}});
        state.selection_box = state.node_box;
        for (const auto& t : on ? textures_on : textures_off) state.face_textures.push_back(t);
        if (on) {
            state.sounds = default_().node_sound_wood_defaults();
            // Only the on type needs this: once the plate is dug, no timer run is left to release
            // the lower node.
            state.on_dug = [](const platform::Position& pos, const platform::NodeRecord&,
                              const platform::NodeMetaSnapshot&, platform::ObjectHandle) { release_below(pos); };
        } else {
            state.wield_image = image_w;
            state.inventory_image = image_i;
        }
    };
    twins.roles = receptor_twins();
    define_twin_nodes(twins);
    mods::recipes::shaped(offstate, std::move(recipe));
}

}  // namespace zintra

void load_duvidiz_pressureplates() {
    zintra::register_pressure_plate(
        "duvidiz_pressureplates:pressure_plate_wood_off", "duvidiz_pressureplates:pressure_plate_wood_on",
        "Wooden Pressure Plate", {"ruvik_pressure_plate_wood_off.png", "ruvik_pressure_plate_wood_off_edges.png"},
        {"ruvik_pressure_plate_wood_on.png", "ruvik_pressure_plate_wood_on_edges.png"},
        "ruvik_pressure_plate_wood_wield.png", "ruvik_pressure_plate_wood_inv.png", {{"group:wood", "group:wood"}});
    zintra::register_pressure_plate("duvidiz_pressureplates:pressure_plate_stone_off",
                                    "duvidiz_pressureplates:pressure_plate_stone_on", "Stone Pressure Plate",
                                    {"ruvik_pressure_plate_stone_off.png", "ruvik_pressure_plate_stone_off_edges.png"},
                                    {"ruvik_pressure_plate_stone_on.png", "ruvik_pressure_plate_stone_on_edges.png"},
                                    "ruvik_pressure_plate_stone_wield.png", "ruvik_pressure_plate_stone_inv.png",
                                    {{"default:cobble", "default:cobble"}});
}

}  // namespace mods
