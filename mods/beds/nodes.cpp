// The bed nodes: a bottom that players hold and place and a top beside it. The two halves
// go together, and one bed comes of them.
#include <optional>
#include <string>

#include "mods/beds/beds.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods::beds_files {

namespace {

using platform::Box;

const platform::Vector head_steps[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
const platform::Vector getup_steps[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};

platform::BoxSpec fixed(std::vector<Box> boxes) {
    platform::BoxSpec spec;
    spec.kind = "fixed";
    spec.fixed = std::move(boxes);
    return spec;
}

platform::NodeDef common() {
    platform::NodeDef def;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    def.param2_mode = "facedir";
    def.groups = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
    def.sounds = default_().node_sound_wood_defaults();
    return def;
}

bool placed(const std::string& top, const platform::Position& pos) {
    const platform::NodeRecord bottom = platform::read_node(pos);
    const platform::Position head = head_of(pos, bottom.param2);
    const platform::NodeDef* there = platform::lookup_node_def(platform::read_node(head).name);
    if (there && there->replaceable) {
        platform::write_node(head, {top, bottom.param1, bottom.param2});
        return false;
    }
    platform::clear_node(pos);
    return true;  // the bed item stays in hand
}

// Runs `remove` with the pair's other half kept from removing this one again.
template <class Remove> void removing_one_half(Remove&& remove) {
    bool& busy = beds().removing_pair;
    if (busy) return;
    busy = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy};
    remove();
}

void removing(const std::string& top, const platform::Position& pos) {
    const platform::NodeRecord bottom = platform::read_node(pos);
    const platform::Position head = head_of(pos, bottom.param2);
    const platform::NodeRecord at_head = platform::read_node(head);
    if (at_head.name == top && at_head.param2 == bottom.param2) removing_one_half([&] { platform::clear_node(head); });
    free_bed(pos);
}

// The bottom whose top stands at `pos`, if it is there: same colour, same facing.
std::optional<platform::Position> bottom_of(const std::string& bottom_name, const platform::Position& pos) {
    const platform::NodeRecord top = platform::read_node(pos);
    const platform::Position foot = pos - head_steps[top.param2 % 4];
    const platform::NodeRecord bottom = platform::read_node(foot);
    if (bottom.name != bottom_name || bottom.param2 != top.param2) return std::nullopt;
    return foot;
}

// Digging the top digs its bed; a top left without its bottom goes and yields nothing.
void top_dug(const std::string& bottom_name, const platform::Position& pos, const platform::NodeRecord& node,
             platform::ObjectHandle digger) {
    if (const auto foot = bottom_of(bottom_name, pos))
        platform::standard_dig_node(*foot, platform::read_node(*foot), digger);
    else platform::standard_dig_node(pos, node, digger);
}

void top_removing(const std::string& bottom_name, const platform::Position& pos) {
    if (const auto foot = bottom_of(bottom_name, pos)) removing_one_half([&] { platform::clear_node(*foot); });
}

void right_clicked(const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle clicker) {
    if (!platform::object_is_player(clicker)) return;
    const std::string name = platform::object_player_name(clicker);
    const platform::Position head = head_of(pos, node.param2);
    const platform::NodeMeta meta = platform::node_meta(pos);
    const std::string lying = platform::get_text(meta, "player");
    if (lying == name) {
        platform::set_object_position(clicker, head + getup_steps[node.param2 % 4] - platform::Vector{0, 0.5, 0});
        free_bed(pos);
    } else if (lying.empty()) {
        platform::set_object_position(clicker, head - platform::Vector{0, 0.5, 0});
        lie_down(pos, name);
    }
}

// Every second: a sleeper who is gone or no longer at the head frees the bed.
void check_occupancy(const platform::Position& pos, const platform::NodeRecord& node) {
    const std::string lying = platform::get_text(platform::node_meta(pos), "player");
    if (lying.empty()) return;
    const platform::ObjectHandle player = platform::find_player(lying);
    if (player && platform::node_position_of(platform::object_position(player)) == head_of(pos, node.param2)) return;
    free_bed(pos);
}

void define_colour(const Colour& colour) {
    const std::string word = colour.word;
    const std::string bottom_name = "beds:bed_bottom_" + word;
    const std::string top_name = "beds:bed_top_" + word;

    platform::NodeDef bottom = common();
    bottom.description = colour.description;
    bottom.face_textures = {"beds_bed_top_bottom_" + word + ".png", "default_wood.png",
                            "beds_bed_side_" + word + ".png",       "beds_bed_side_" + word + ".png",
                            "beds_bed_side_" + word + ".png",       "beds_bed_side_" + word + ".png"};
    bottom.max_stack = 1;
    bottom.node_box =
        fixed({{-0.5, 0, -0.5, 0.5, 0.3125, 0.5}, {-0.5, -0.5, -0.5, -0.4, 0, -0.4}, {0.4, 0, -0.4, 0.5, -0.5, -0.5}});
    bottom.selection_box = fixed({{-0.5, -0.5, -0.5, 0.5, 0.3125, 1.5}});
    bottom.on_placed = [top_name](const platform::Position& pos, platform::ObjectHandle, const platform::StackValue&,
                                  const platform::PointedTarget&) { return placed(top_name, pos); };
    bottom.on_removing = [top_name](const platform::Position& pos) { removing(top_name, pos); };
    bottom.on_right_click = [](const platform::Position& pos, const platform::NodeRecord& node,
                               platform::ObjectHandle clicker,
                               const platform::StackValue&) -> std::optional<platform::StackValue> {
        right_clicked(pos, node, clicker);
        return std::nullopt;
    };
    platform::define_node(bottom_name, std::move(bottom));

    platform::NodeDef top = common();
    top.face_textures = {
        "beds_bed_top_top_" + word + ".png",    "default_wood.png",       "beds_bed_side_top_r_" + word + ".png",
        "beds_bed_side_top_l_" + word + ".png", "beds_bed_top_front.png", "beds_bed_side_" + word + ".png"};
    top.node_box = fixed({{-0.5, 0, -0.5, 0.5, 0.3125, 0.5},
                          {-0.4375, 0.3125, 0.1, 0.4375, 0.4375, 0.5},
                          {-0.4, 0, 0.4, -0.5, -0.5, 0.5},
                          {0.5, -0.5, 0.5, 0.4, 0, 0.4}});
    top.selection_box = fixed({{0, 0, 0, 0, 0, 0}});
    top.drop = std::string();
    top.on_dig = [bottom_name](const platform::Position& pos, const platform::NodeRecord& node,
                               platform::ObjectHandle digger) { top_dug(bottom_name, pos, node, digger); };
    top.on_removing = [bottom_name](const platform::Position& pos) { top_removing(bottom_name, pos); };
    platform::define_node(top_name, std::move(top));

    platform::define_alias("beds:bed_" + word, bottom_name);
    const std::string wool = "wool:" + word;
    platform::CraftRecipe left;
    left.output = "beds:bed_" + word;
    left.recipe = {{wool, wool, "wool:white"}, {"default:stick", "", "default:stick"}};
    platform::define_craft_recipe(left);
    platform::CraftRecipe right = left;
    right.recipe = {{"wool:white", wool, wool}, {"default:stick", "", "default:stick"}};
    if (right.recipe != left.recipe) platform::define_craft_recipe(right);

    platform::PeriodicNodeAction occupancy;
    occupancy.node_names = {bottom_name};
    occupancy.interval = 1;
    occupancy.chance = 1;
    occupancy.action = [](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
        check_occupancy(pos, node);
    };
    platform::add_periodic_node_action(std::move(occupancy));
}

}  // namespace

platform::Position head_of(const platform::Position& bottom, int param2) { return bottom + head_steps[param2 % 4]; }

void nodes() {
    for (const Colour& colour : colours) define_colour(colour);
    platform::define_alias("beds:bed_bottom", "beds:bed_bottom_blue");
    platform::define_alias("beds:bed", "beds:bed_bottom_blue");
    platform::define_alias("beds:bed_top", "beds:bed_top_blue");
}

}  // namespace mods::beds_files
