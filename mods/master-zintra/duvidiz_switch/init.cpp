// The switch: every punch toggles it.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "platform/sound.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers the off and on nodes of a switch whose state is its node name. A punch swaps the node
// for its twin, reports the change to the circuit and plays a sound at that place. Both states
// drop the off node, so a switch that is dug while on comes back as an off one.
void load_duvidiz_switch() {
    using namespace zintra;
    TwinNodes twins(twin_names("duvidiz_switch:zintra_switch"));
    const TwinNames names = twins.names;
    twins.common.param2_mode = "facedir";
    twins.common.groups = {{"dig_immediate", 2}};
    twins.common.sounds = default_().node_sound_stone_defaults();
    twins.item_description = "Switch";
    twins.drop = names.off + " 1";
    twins.each = [names](platform::NodeDef& def, bool on) {
        const std::string side = "ruvik_zintra_switch_side.png";
        // The first five faces are alike, and only the sixth shows the state.
        def.face_textures = {side, side, side,
                             side, side, "ruvik_zintra_switch_" + std::string(state_word(on)) + ".png"};
        // `on` is the state of the node being punched, fixed when its definition is made, so the
        // new state is `!on`.
        def.on_punch = [on, names](const platform::Position& pos, const platform::NodeRecord& node,
                                   platform::ObjectHandle) {
            swap_to(pos, node, names.of(!on));
            // Punching an off switch has just written the on node, so the circuit is told of power
            // here, and the other way round for an on switch.
            on ? receptor_off(pos) : receptor_on(pos);
            platform::SoundPlayParams params;
            params.pos = pos;
            platform::play_sound("duvidiz_switch", params);
        };
    };
    twins.roles = receptor_twins();
    define_twin_nodes(twins);
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(names.off + " 2",
                          {{"default:steel_ingot", "default:cobble", "default:steel_ingot"}, {w, "", w}});
}

}  // namespace mods
