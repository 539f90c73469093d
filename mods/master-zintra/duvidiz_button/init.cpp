// The wall button: a punch presses it, and it springs back a second later.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "platform/sound.hpp"
#include "platform/time.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

namespace {
// Runs a press and its release. Punching the off twin swaps in the on twin, queues a receptor-on
// and schedules button_turnoff, which swaps back and queues the receptor-off. Both signals take
// their rules from buttonlike_get, which is also given to the receptor role.
void play_at(const platform::Position& pos, const char* sound) {
    platform::SoundPlayParams params;
    params.pos = pos;
    platform::play_sound(sound, params);
}
}  // namespace

void button_turnoff(const platform::Position& pos) {
    const platform::NodeRecord node = platform::read_node(pos);
    // Within the second the button may have been dug or replaced, so the node is read afresh and
    // anything else is left alone. The literal has to equal names.on, or the button would stay
    // pressed.
    if (node.name != "duvidiz_button:button_on") return;
    swap_to(pos, node, "duvidiz_button:button_off");
    play_at(pos, "duvidiz_button_pop");
    receptor_off(pos, share(zintra::zintra().rules.buttonlike_get(node)));
}

}  // namespace zintra

void load_duvidiz_button() {
    using namespace zintra;
    TwinNodes twins(twin_names("duvidiz_button:button"));
    const TwinNames names = twins.names;
    const double s = 1.0 / 16;
    twins.common = wall_device_def(fixed_boxes({{-6 * s, -6 * s, 5 * s, 6 * s, 6 * s, 8 * s}}));
    twins.common.legacy_wall_mount = true;
    twins.common.sounds = default_().node_sound_stone_defaults();
    twins.common.description = "Button";
    twins.each = [names, s](platform::NodeDef& state, bool on) {
        // The second box is the knob in front of the plate, whose face is at 6/16. Released, it
        // starts at 4/16 and stands out by two sixteenths; pressed, it starts at 11/32, or 5.5/16,
        // and stands out by half of one.
        state.node_box = fixed_boxes({{-6 * s, -6 * s, 6 * s, 6 * s, 6 * s, 8 * s},
                                      on ? platform::Box{-4 * s, -2 * s, 11.0 / 32, 4 * s, 2 * s, 6 * s}
                                         : platform::Box{-4 * s, -2 * s, 4 * s, 4 * s, 2 * s, 6 * s}});
        const std::string side = "ruvik_wall_button_sides.png";
        state.face_textures = {side, side, side,
                               side, side, "ruvik_wall_button_" + std::string(state_word(on)) + ".png"};
        if (on) {
            state.light_source = LIGHT_MAX - 7;
        } else {
            // Only the off twin reacts to a punch, so a pressed button cannot queue a second
            // press.
            state.on_punch = [names](const platform::Position& pos, const platform::NodeRecord& node,
                                     platform::ObjectHandle) {
                swap_to(pos, node, names.on);
                receptor_on(pos, share(zintra::zintra().rules.buttonlike_get(node)));
                play_at(pos, "duvidiz_button_push");
                // pos is copied because the reference is no longer valid when the timer fires.
                platform::call_later(1, [pos] { button_turnoff(pos); });
            };
        }
    };
    twins.roles = receptor_twins(zintra::zintra().rules.buttonlike_get);
    define_twin_nodes(twins);
    mods::recipes::shaped(names.off + " 2", {{"group:zintra_conductor_craftable", "default:stone"}});
}

}  // namespace mods
