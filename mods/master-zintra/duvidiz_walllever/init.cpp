// The wall lever: every punch throws it the other way.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "platform/sound.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers the off and on nodes of a lever that keeps its state in the node name. A punch swaps
// the node for its twin, tells the circuit along the rules for the node's placement and plays a
// sound. The role given to the twins uses the same rule getter as the punch, so both work from the
// same set of positions. Digging either state gives the off lever.
void load_duvidiz_walllever() {
    using namespace zintra;
    TwinNodes twins(twin_names("duvidiz_walllever:wall_lever"));
    const TwinNames names = twins.names;
    const double s = 1.0 / 16;
    // This replaces the whole shared definition, so the sounds and the description have to be set
    // after it.
    twins.common = wall_device_def(fixed_boxes({{-8 * s, -8 * s, 3 * s, 8 * s, 8 * s, 8 * s}}));
    twins.common.sounds = default_().node_sound_wood_defaults();
    twins.common.description = "Lever";
    twins.drop = names.off + " 1";
    twins.each = [names, s](platform::NodeDef& state, bool on) {
        // The first four boxes form the base and are the same in both states. The last is the
        // handle: it spans 0 to 8 sixteenths in height when on and -8 to 0 when off, so it points
        // up or down.
        state.node_box = fixed_boxes({{-6 * s, -6 * s, 6 * s, 6 * s, 6 * s, 8 * s},
                                      {-5 * s, -3 * s, 5 * s, 5 * s, 3 * s, 6 * s},
                                      {-4 * s, -2 * s, 4 * s, 4 * s, 2 * s, 5 * s},
                                      {-2 * s, -1 * s, 3 * s, 2 * s, 1 * s, 4 * s},
                                      on ? platform::Box{-1 * s, 0, 4 * s, 1 * s, 8 * s, 6 * s}
                                         : platform::Box{-1 * s, -8 * s, 4 * s, 1 * s, 0, 6 * s}});
        const std::string sides = "ruvik_wall_lever_sides.png", back = "ruvik_wall_lever_back.png";
        const std::string front = "ruvik_wall_lever_" + std::string(state_word(on)) + ".png";
        state.inventory_image = front;
        if (on) {
            state.face_textures = {"ruvik_wall_lever_top.png", "ruvik_wall_lever_tb.png", sides, sides, back, front};
            // The lit lever gives a little light, seven levels below the maximum.
            state.light_source = LIGHT_MAX - 7;
        } else {
            state.face_textures = {"ruvik_wall_lever_tb.png", "ruvik_wall_lever_bottom.png", sides, sides, back, front};
            state.wield_image = front;
        }
        state.on_punch = [on, names](const platform::Position& pos, const platform::NodeRecord& node,
                                     platform::ObjectHandle) {
            // `on` is the state before the punch, so the twin to write is the one for `!on`.
            swap_to(pos, node, names.of(!on));
            // The rules come from the record handed to the punch, which still describes the node
            // as it was before the swap.
            const auto rules = share(zintra::zintra().rules.buttonlike_get(node));
            // Leaving the on state cuts the power, and leaving the off state gives it.
            on ? receptor_off(pos, rules) : receptor_on(pos, rules);
            platform::SoundPlayParams params;
            params.pos = pos;
            platform::play_sound("duvidiz_lever", params);
        };
    };
    twins.roles = receptor_twins(zintra::zintra().rules.buttonlike_get);
    define_twin_nodes(twins);
    mods::recipes::shaped(names.off + " 2",
                          {{"group:zintra_conductor_craftable"}, {"default:stone"}, {"default:stick"}});
}

}  // namespace mods
