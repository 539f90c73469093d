// The wall button: a punch presses it, and it springs back a second later.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "platform/sound.hpp"
#include "platform/time.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

namespace {
void play_at(const platform::Position& pos, const char* sound) {
    platform::SoundPlayParams params;
    params.pos = pos;
    platform::play_sound(sound, params);
}
} // namespace

void button_turnoff(const platform::Position& pos) {
    const platform::NodeRecord node = platform::read_node(pos);
    if (node.name != "duvidiz_button:button_on") return;
    swap_to(pos, node, "duvidiz_button:button_off");
    play_at(pos, "duvidiz_button_pop");
    receptor_off(pos, share(zintra::zintra().rules.buttonlike_get(node)));
}

} // namespace zintra

void load_duvidiz_button() {
    using namespace zintra;
    const std::string off = "duvidiz_button:button_off", on = "duvidiz_button:button_on";
    const double s = 1.0 / 16;
    for (bool lit : {false, true}) {
        platform::NodeDef def;
        def.draw_kind = "nodebox";
        def.node_box = fixed_boxes({{-6 * s, -6 * s, 6 * s, 6 * s, 6 * s, 8 * s},
                                    lit ? platform::Box{-4 * s, -2 * s, 11.0 / 32, 4 * s, 2 * s, 6 * s}
                                        : platform::Box{-4 * s, -2 * s, 4 * s, 4 * s, 2 * s, 6 * s}});
        def.selection_box = fixed_boxes({{-6 * s, -6 * s, 5 * s, 6 * s, 6 * s, 8 * s}});
        def.param1_mode = "light";
        def.param2_mode = "facedir";
        def.walkable = false;
        def.passes_sunlight = true;
        def.legacy_wall_mount = true;
        def.sounds = default_().node_sound_stone_defaults();
        const std::string side = "ruvik_wall_button_sides.png";
        def.face_textures = {side, side, side, side, side, lit ? "ruvik_wall_button_on.png" : "ruvik_wall_button_off.png"};
        def.description = "Button";
        def.groups = {{"dig_immediate", 2}, {"zintra_needs_receiver", 1}};
        if (lit) {
            def.light_source = LIGHT_MAX - 7;
            def.groups.set("not_in_creative_inventory", 1);
            def.drop = off;
        } else {
            def.on_punch = [on](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle) {
                swap_to(pos, node, on);
                receptor_on(pos, share(zintra::zintra().rules.buttonlike_get(node)));
                play_at(pos, "duvidiz_button_push");
                platform::call_later(1, [pos] { button_turnoff(pos); });
            };
        }
        define_circuit_node(lit ? on : off, std::move(def), {receptor(lit, zintra::zintra().rules.buttonlike_get), {}, {}});
    }
    mods::recipes::shaped(off + " 2", {{"group:zintra_conductor_craftable", "default:stone"}});
}

} // namespace mods
