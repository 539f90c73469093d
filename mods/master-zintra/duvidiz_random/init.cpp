// The removestone, which vanishes when powered, and the ghoststone, which opens while powered.
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

// Registers two stones that answer to a circuit. The removestone is an effector that erases itself
// when powered and has no way back. The ghoststone is a pair of conductors that name each other as
// partner state, so the solid node gives way to an airlike one while the signal lasts and returns
// after it.
void load_duvidiz_random() {
    using namespace zintra;
    platform::NodeDef remove;
    remove.description = "Removestone";
    remove.face_textures = {"ruvik_removestone.png"};
    remove.inventory_image = platform::inventory_cube_image("ruvik_removestone_inv.png");
    remove.groups = {{"cracky", 3}};
    remove.sounds = default_().node_sound_stone_defaults();
    Effector vanish;
    vanish.action_on = [](const platform::Position& pos, const platform::NodeRecord&, const Rule&) {
        platform::clear_node(pos);
        // Runs after the clearing, so the update meets a place that is already empty.
        update_autoconnect(pos);
    };
    define_circuit_node("duvidiz_random:removestone", std::move(remove), {{}, std::move(vanish), {}});

    const std::string stone = "duvidiz_random:ghoststone", active = "duvidiz_random:ghoststone_active";
    // Both ghoststone states use this one list, so a stone keeps the same connections when it
    // changes. It includes straight up and down, which lets a signal climb a column of them.
    const Rules six = rules_of(offsets({{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}));
    platform::NodeDef ghost;
    ghost.description = "ghoststone";
    ghost.face_textures = {"ruvik_ghoststone.png"};
    ghost.inventory_image = platform::inventory_cube_image("ruvik_ghoststone_inv.png");
    ghost.ground_content = true;
    ghost.groups = {{"cracky", 3}};
    ghost.sounds = default_().node_sound_stone_defaults();
    // Each state passes the other's name, so the two strings must stay crossed: the solid type
    // names the active one here and the active type names the solid one below.
    define_circuit_node(stone, std::move(ghost), {{}, {}, off_conductor(active, six)});

    platform::NodeDef open;
    open.draw_kind = "airlike";
    // While open, the node can be neither pointed at, walked on nor dug, so only the end of the
    // signal brings back something a player can handle.
    open.pointable = false;
    open.walkable = false;
    open.diggable = false;
    open.passes_sunlight = true;
    open.param1_mode = "light";
    open.drop = std::string("");
    open.on_created = [](const platform::Position& pos) {
        const platform::Position above = pos + platform::Position{0, 1, 0};
        if (platform::read_node(above).name == "air") platform::dig_node_as_world(above);
    };
    define_circuit_node(active, std::move(open), {{}, {}, on_conductor(stone, six)});

    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(
        "duvidiz_random:removestone 4",
        {{"", "default:cobble", ""}, {"default:cobble", w, "default:cobble"}, {"", "default:cobble", ""}});
    mods::recipes::shaped(stone + " 4", {{"default:steel_ingot", "default:cobble", "default:steel_ingot"},
                                         {"default:cobble", w, "default:cobble"},
                                         {"default:steel_ingot", "default:cobble", "default:steel_ingot"}});
}

}  // namespace mods
