// The wall lever: every punch throws it the other way.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "platform/sound.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

void load_duvidiz_walllever() {
    using namespace zintra;
    const std::string off = "duvidiz_walllever:wall_lever_off", on = "duvidiz_walllever:wall_lever_on";
    const double s = 1.0 / 16;
    for (bool lit : {false, true}) {
        platform::NodeDef def;
        def.draw_kind = "nodebox";
        def.node_box = fixed_boxes({{-6 * s, -6 * s, 6 * s, 6 * s, 6 * s, 8 * s},
                                    {-5 * s, -3 * s, 5 * s, 5 * s, 3 * s, 6 * s},
                                    {-4 * s, -2 * s, 4 * s, 4 * s, 2 * s, 5 * s},
                                    {-2 * s, -1 * s, 3 * s, 2 * s, 1 * s, 4 * s},
                                    lit ? platform::Box{-1 * s, 0, 4 * s, 1 * s, 8 * s, 6 * s}
                                        : platform::Box{-1 * s, -8 * s, 4 * s, 1 * s, 0, 6 * s}});
        def.selection_box = fixed_boxes({{-8 * s, -8 * s, 3 * s, 8 * s, 8 * s, 8 * s}});
        def.param1_mode = "light";
        def.param2_mode = "facedir";
        def.walkable = false;
        def.passes_sunlight = true;
        def.sounds = default_().node_sound_wood_defaults();
        def.description = "Lever";
        if (lit) {
            def.face_textures = {"ruvik_wall_lever_top.png", "ruvik_wall_lever_tb.png", "ruvik_wall_lever_sides.png",
                                 "ruvik_wall_lever_sides.png", "ruvik_wall_lever_back.png", "ruvik_wall_lever_on.png"};
            def.inventory_image = "ruvik_wall_lever_on.png";
            def.light_source = LIGHT_MAX - 7;
            def.groups = {{"dig_immediate", 2}, {"not_in_creative_inventory", 1}, {"zintra_needs_receiver", 1}};
            def.drop = off + " 1";
        } else {
            def.face_textures = {"ruvik_wall_lever_tb.png", "ruvik_wall_lever_bottom.png", "ruvik_wall_lever_sides.png",
                                 "ruvik_wall_lever_sides.png", "ruvik_wall_lever_back.png", "ruvik_wall_lever_off.png"};
            def.inventory_image = "ruvik_wall_lever_off.png";
            def.wield_image = "ruvik_wall_lever_off.png";
            def.groups = {{"dig_immediate", 2}, {"zintra_needs_receiver", 1}};
        }
        def.on_punch = [lit, on, off](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle) {
            swap_to(pos, node, lit ? off : on);
            const auto rules = share(zintra::zintra().rules.buttonlike_get(node));
            lit ? receptor_off(pos, rules) : receptor_on(pos, rules);
            platform::SoundPlayParams params;
            params.pos = pos;
            platform::play_sound("duvidiz_lever", params);
        };
        define_circuit_node(lit ? on : off, std::move(def), {receptor(lit, zintra::zintra().rules.buttonlike_get), {}, {}});
    }
    mods::recipes::shaped(off + " 2", {{"group:zintra_conductor_craftable"}, {"default:stone"}, {"default:stick"}});
}

} // namespace mods
