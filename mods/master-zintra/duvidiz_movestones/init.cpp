// The movestone and the sticky movestone: nodes that, activated beside a powered line, leave the
// map as moving stones.
#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_movestones/movestones.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace {

void define_node(const movestones::Kind& kind) {
    const platform::TextureSpec side = "ruvik_movestone_side.png";
    const platform::TextureSpec face = kind.sticky ? "ruvik_sticky_movestone.png" : "ruvik_movestone_arrows.png";
    platform::NodeDef def;
    // The moving entity uses the same order of faces, so the stone looks alike as node and as
    // entity.
    def.face_textures = {side, side, side, side, face, face};
    def.param2_mode = "facedir";
    def.legacy_simple_facing = true;
    def.groups = {{"cracky", 3}};
    def.sounds = default_().node_sound_stone_defaults();
    if (kind.sticky) {
        def.description = "Sticky Movestone";
        def.inventory_image = platform::inventory_cube_image(face, side, side);
    } else {
        def.description = "Movestone";
    }
    zintra::Effector effector;
    // Turns the activated node into a moving stone. Without a powered neighbour it stays a node;
    // the direction is only tested here, as the entity works it out again on each step.
    effector.action_on = [kind](const platform::Position& pos, const platform::NodeRecord&, const zintra::Rule&) {
        if (!zintra::get_movestone_direction(pos)) return;
        // The node must be gone before the entity spawns: a step pushes the row starting at the
        // stone's own position, so a node left there would be pushed as part of it.
        platform::clear_node(pos);
        zintra::update_autoconnect(pos);
        platform::spawn_entity(pos, kind.entity);
    };
    // Only the effector is filled in: a movestone reacts to power but gives none.
    zintra::define_circuit_node(kind.node, std::move(def), {{}, std::move(effector), {}});
}

}  // namespace

void load_duvidiz_movestones() {
    // Node and entity are defined in pairs, since each turns into the other by the names in its
    // Kind.
    for (const auto* kind : {&movestones::plain, &movestones::sticky}) {
        define_node(*kind);
        movestones::define_entity(*kind);
    }
    const std::string stone = "default:stone", wire = "group:zintra_conductor_craftable";
    recipes::shaped("duvidiz_movestones:movestone 2",
                    {{stone, stone, stone}, {wire, wire, wire}, {stone, stone, stone}});
    // One movestone between two glue gives two sticky ones.
    recipes::shaped("duvidiz_movestones:sticky_movestone 2",
                    {{"duvidiz_materials:glue", "duvidiz_movestones:movestone", "duvidiz_materials:glue"}});
}

}  // namespace mods
