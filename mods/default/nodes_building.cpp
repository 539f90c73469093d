// Building shapes, light and decoration: fence, rail, ladder, torch, cloud and the cat nodes.
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"

namespace mods::default_nodes {

namespace {

using platform::BoxSpec;
using platform::NodeDef;
using platform::TextureAnimation;
using platform::TextureSpec;

// Builds node definitions for shapes that do not fill a cube, plus a few decorative ones, and
// hands each to define_base_node under a short name. lit_shape gives the fence, rail, ladder and
// torch a common start: a draw kind, light in param1 and ground_content off. Each define function
// then adds its own textures, boxes and flags. The cloud and the cat nodes start from a plain
// NodeDef instead. A definition is moved away when it is registered, so every field has to be set
// before that call.
NodeDef lit_shape(const char* description, platform::DrawKind draw_kind, platform::GroupRatings groups) {
    NodeDef def;
    def.description = description;
    def.draw_kind = draw_kind;
    def.param1_mode = "light";
    def.ground_content = false;
    def.groups = std::move(groups);
    return def;
}

void define_fence() {
    auto def =
        lit_shape("Wooden Fence", "fencelike", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}});
    def.face_textures = {texture_of("wood")};
    set_item_images(def, texture_of("fence"));
    // A post 2/7 of a node wide, about 0.29, centred on x and z and running the full height. The
    // 1.0 keeps the division in floating point; 1 / 7 would be 0 and leave the box without width.
    def.selection_box = BoxSpec{"fixed", {{-1.0 / 7, -0.5, -1.0 / 7, 1.0 / 7, 0.5, 1.0 / 7}}, {}, {}, {}};
    def.sounds = default_().node_sound_wood_defaults();
    define_base_node("fence_wood", std::move(def));
}

void define_rail() {
    auto def = lit_shape("Rail", "raillike", {{"bendy", 2}, {"dig_immediate", 2}, {"attached_node", 1}});
    def.face_textures = {"default_rail.png", "default_rail_curved.png", "default_rail_t_junction.png",
                         "default_rail_crossing.png"};
    set_item_images(def, texture_of("rail"));
    def.walkable = false;
    // Just the lowest sixteenth can be pointed at: the top is -0.5 + 0.0625 = -0.4375, a flat
    // plate over the whole floor of the node.
    def.selection_box = BoxSpec{"fixed", {{-0.5, -0.5, -0.5, 0.5, -0.5 + 1.0 / 16, 0.5}}, {}, {}, {}};
    define_base_node("rail", std::move(def));
}

void define_ladder() {
    auto def = lit_shape("Ladder", "signlike", {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}});
    set_item_images(def, texture_of("ladder"));
    def.param2_mode = "wallmounted";
    def.walkable = false;
    def.climbable = true;
    def.selection_box = BoxSpec{"wallmounted", {}, {}, {}, {}};
    def.legacy_wall_mount = true;
    def.sounds = default_().node_sound_wood_defaults();
    define_base_node("ladder", std::move(def));
}

void define_torch() {
    auto def = lit_shape("Torch", "torchlike",
                         {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"hot", 2}});
    // One animation serves all three torch images: frames of 16 by 16 stacked vertically in the
    // file.
    const TextureAnimation flicker{"vertical_frames", 16, 16, 3.0};
    // The order matters: floor, ceiling, then wall.
    def.face_textures = {TextureSpec("default_torch_on_floor_animated.png", flicker),
                         TextureSpec("default_torch_on_ceiling_animated.png", flicker),
                         TextureSpec("default_torch_animated.png", flicker)};
    set_item_images(def, texture_of("torch_on_floor"));
    def.param2_mode = "wallmounted";
    def.passes_sunlight = true;
    def.walkable = false;
    def.light_source = LIGHT_MAX - 1;
    // Each box touches the surface that holds the torch: y 0.5 at the ceiling, y -0.5 on the
    // floor, x -0.5 at the wall. The two upright boxes are 0.6 high and 0.2 wide.
    BoxSpec box{"wallmounted", {}, {}, {}, {}};
    box.wall_top = platform::Box{-0.1, -0.1, -0.1, 0.1, 0.5, 0.1};
    box.wall_bottom = platform::Box{-0.1, -0.5, -0.1, 0.1, 0.1, 0.1};
    box.wall_side = platform::Box{-0.5, -0.3, -0.1, -0.2, 0.3, 0.1};
    def.selection_box = box;
    def.legacy_wall_mount = true;
    def.sounds = default_().node_sound_defaults();
    define_base_node("torch", std::move(def));
}

void define_decoration() {
    NodeDef cloud;
    cloud.description = "Cloud";
    cloud.groups = {{"not_in_creative_inventory", 1}};
    cloud.sounds = default_().node_sound_defaults();
    define_base_node("cloud", std::move(cloud));

    NodeDef cat;
    cat.description = "Nyan Cat";
    cat.face_textures = {"default_nc_side.png", "default_nc_side.png", "default_nc_side.png",
                         "default_nc_side.png", "default_nc_back.png", "default_nc_front.png"};
    cat.groups = {{"cracky", 2}};
    cat.param2_mode = "facedir";
    cat.legacy_simple_facing = true;
    cat.ground_content = false;
    cat.sounds = default_().node_sound_defaults();
    define_base_node("nyancat", std::move(cat));

    NodeDef rainbow;
    rainbow.description = "Nyan Cat Rainbow";
    // The same image four times; the modifier after the caret turns the first two by 90 degrees.
    rainbow.face_textures = {"default_nc_rb.png^[transformR90", "default_nc_rb.png^[transformR90", "default_nc_rb.png",
                             "default_nc_rb.png"};
    rainbow.groups = {{"cracky", 2}};
    rainbow.param2_mode = "facedir";
    rainbow.ground_content = false;
    rainbow.sounds = default_().node_sound_defaults();
    define_base_node("nyancat_rainbow", std::move(rainbow));
}

}  // namespace

void building_nodes() {
    define_fence();
    define_rail();
    define_ladder();
    define_torch();
    define_decoration();
}

}  // namespace mods::default_nodes
