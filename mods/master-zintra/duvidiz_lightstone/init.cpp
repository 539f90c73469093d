// Light stones in six colours, lit while powered from beside or below.
#include "mods/default/constants.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

// Registers an off and an on node and a recipe for each colour in the table at the end, all
// through this one function. The nodes share sounds and base groups, and the swapping effector
// roles exchange them when power arrives or leaves over the rules built here. The colour word goes
// into node names, descriptions and texture names alike, so changing it renames the nodes too, and
// stones already placed under the old name would no longer find their definition.
void lightstone_add(const std::string& name, const std::string& base_item, const std::string& texture_off,
                    const std::string& texture_on) {
    const std::string off = "duvidiz_lightstone:lightstone_" + name + "_off";
    const std::string on = "duvidiz_lightstone:lightstone_" + name + "_on";
    // Thirteen offsets: the four sides, the eight nodes diagonally above and below those sides,
    // and the node straight below. The node straight above is left out, so power there does not
    // light the stone.
    const Rules lightstone_rules = rules_of(offsets({{0, 0, -1},
                                                     {1, 0, 0},
                                                     {-1, 0, 0},
                                                     {0, 0, 1},
                                                     {1, 1, 0},
                                                     {1, -1, 0},
                                                     {-1, 1, 0},
                                                     {-1, -1, 0},
                                                     {0, 1, 1},
                                                     {0, -1, 1},
                                                     {0, 1, -1},
                                                     {0, -1, -1},
                                                     {0, -1, 0}}));
    TwinNodes twins({off, on});
    twins.common.sounds = default_().node_sound_stone_defaults();
    twins.common.groups = {{"cracky", 2}, {"zintra", 2}};
    twins.item_description = name + " Lightstone";
    // The texture names are captured by reference, which holds because the nodes are defined
    // before this function returns.
    twins.each = [&](platform::NodeDef& def, bool lit) {
        def.face_textures = {lit ? texture_on : texture_off};
        // The stone shines two levels below LIGHT_MAX, the level the lamp uses.
        if (lit) def.light_source = LIGHT_MAX - 2;
        else def.groups.set("zintra_effector_off", 1);
    };
    twins.roles = swapping_effector_twins(twins.names, lightstone_rules);
    define_twin_nodes(twins);
    mods::recipes::shaped(
        off,
        {{"", base_item, ""}, {base_item, "default:torch", base_item}, {"", "group:zintra_conductor_craftable", ""}});
}

}  // namespace zintra

void load_duvidiz_lightstone() {
    const struct {
        const char* colour;
        const char* base;
    } colours[] = {{"red", "default:clay_brick"},       {"green", "default:cactus"},
                   {"blue", "duvidiz_materials:fiber"}, {"gray", "default:cobble"},
                   {"darkgray", "default:gravel"},      {"yellow", "default:mese_crystal_fragment"}};
    for (const auto& c : colours) {
        // For red this gives ruvik_lightstone_red, completed to ruvik_lightstone_red_off.png and
        // ruvik_lightstone_red_on.png, so a new colour needs both images.
        const std::string texture = std::string("ruvik_lightstone_") + c.colour;
        zintra::lightstone_add(c.colour, c.base, texture + "_off.png", texture + "_on.png");
    }
}

}  // namespace mods
