// The switch: every punch toggles it.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "platform/sound.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

void load_duvidiz_switch() {
    using namespace zintra;
    const std::string off = "duvidiz_switch:zintra_switch_off", on = "duvidiz_switch:zintra_switch_on";
    for (bool lit : {false, true}) {
        platform::NodeDef def;
        def.param2_mode = "facedir";
        const std::string side = "ruvik_zintra_switch_side.png";
        def.face_textures = {side, side, side, side, side, lit ? "ruvik_zintra_switch_on.png" : "ruvik_zintra_switch_off.png"};
        def.groups = {{"dig_immediate", 2}};
        def.sounds = default_().node_sound_stone_defaults();
        if (lit) {
            def.groups.set("not_in_creative_inventory", 1);
            def.drop = off + " 1";
        } else {
            def.description = "Switch";
        }
        def.on_punch = [lit, on, off](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle) {
            swap_to(pos, node, lit ? off : on);
            lit ? receptor_off(pos) : receptor_on(pos);
            platform::SoundPlayParams params;
            params.pos = pos;
            platform::play_sound("duvidiz_switch", params);
        };
        define_circuit_node(lit ? on : off, std::move(def), {receptor(lit), {}, {}});
    }
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(off + " 2", {{"default:steel_ingot", "default:cobble", "default:steel_ingot"}, {w, "", w}});
}

} // namespace mods
