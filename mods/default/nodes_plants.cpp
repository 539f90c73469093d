// Plants: saplings, the apple, papyrus, shrubs and grasses, drawn as crossed sprites.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/nodes.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::default_nodes {

namespace {

using platform::Box;
using platform::ObjectHandle;
using platform::PointedTarget;
using platform::Position;
using platform::StackValue;

// Defines the plants and the placing behaviour some of them need. plant gives each node its
// crossed-sprite look, light in param1, a fixed selection box, leaf sounds and no collision; the
// callers add images, drops and flags and then register it. Grass comes in several heights but is
// one item to the player: placing grass_1 picks a height at random, and the taller ones drop
// grass_1 again.
const Box sapling_box{-0.3, -0.5, -0.3, 0.3, 0.35, 0.3};
// The top lies at -5/16 = -0.3125, so the box is 3/16 of a node high.
const Box low_box{-0.5, -0.5, -0.5, 0.5, -5.0 / 16, 0.5};
// Bounds both the random pick and the loop that registers the taller grasses, so each height that
// can be picked has a node.
constexpr int grass_heights = 5;

platform::NodeDef plant(const char* description, platform::GroupRatings groups, const Box& box) {
    platform::NodeDef def;
    def.description = description;
    def.draw_kind = "plantlike";
    def.param1_mode = "light";
    def.walkable = false;
    def.ground_content = true;
    def.groups = std::move(groups);
    def.selection_box = platform::BoxSpec{"fixed", {box}, {}, {}, {}};
    def.sounds = default_().node_sound_leaves_defaults();
    return def;
}

// A player's apple is marked with param2 1 so that leaf decay leaves it alone.
bool mark_placed_apple(const Position& pos, ObjectHandle placer, const StackValue&, const PointedTarget&) {
    // Writes the same node again over the one just placed, this time with param2 set. Apples
    // placed by anything other than a player are left as they are.
    if (platform::object_is_player(placer)) platform::write_node(pos, {"default:apple", 0, 1});
    return false;
}

std::string grass_name(int height) { return "default:grass_" + std::to_string(height); }

// Places grass of a random height; a successful placing costs one "default:grass_1".
std::optional<StackValue> place_random_grass(StackValue wielded, ObjectHandle placer, const PointedTarget& target) {
    const int height = platform::random_int(1, grass_heights);
    // A separate stack of the chosen height is placed, not the wielded one, so the wielded count
    // has to be reduced by hand below.
    const auto [given_back, placed] =
        platform::standard_place_item(platform::make_stack(grass_name(height)), placer, target);
    // One item left over means nothing was placed. With 10 wielded, success gives 10 - (1 - 0) = 9
    // and failure 10 - (1 - 1) = 10. The clamp keeps the cost at 0 or 1.
    const int left_over = std::clamp(platform::stack_count(given_back), 0, 1);
    const int count = platform::stack_count(wielded) - (1 - left_over);
    // The last grass was used up, so an empty stack goes back instead of a record with a count of
    // 0.
    if (count <= 0) return StackValue{};
    return platform::make_stack(platform::StackRecord{grass_name(1), count, 0, {}});
}

void define_sapling(const char* name, const char* description) {
    auto def =
        plant(description, {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}}, sapling_box);
    // The node name doubles as the texture name, so a new sapling needs an image to match.
    set_item_images(def, texture_of(name));
    define_base_node(name, std::move(def));
}

void define_apple() {
    auto def =
        plant("Apple", {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3}, {"leafdecay_drop", 1}},
              {-0.2, -0.5, -0.2, 0.2, 0, 0.2});
    def.inventory_image = texture_of("apple");
    def.passes_sunlight = true;
    def.on_use = platform::make_eat_handler(1);
    def.on_placed = mark_placed_apple;
    define_base_node("apple", std::move(def));
}

void define_grasses() {
    const platform::GroupRatings grass{{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}};
    auto first = plant("Grass", grass, low_box);
    first.face_textures = {texture_of("grass_1")};
    // The item shows the picture of height 3, while the node itself is drawn with that of height
    // 1.
    set_item_images(first, texture_of("grass_3"));
    first.replaceable = true;
    first.on_place = place_random_grass;
    define_base_node("grass_1", std::move(first));

    for (int height = 2; height <= grass_heights; ++height) {
        auto taller = plant("Grass", grass, low_box);
        // Changes this node's own copy of the groups; the shared grass ratings stay as they were
        // for the next height.
        taller.groups.set("not_in_creative_inventory", 1);
        const std::string name = "grass_" + std::to_string(height);
        set_item_images(taller, texture_of(name));
        taller.drop = grass_name(1);
        taller.replaceable = true;
        define_base_node(name, std::move(taller));
    }
}

}  // namespace

void plant_nodes() {
    define_sapling("sapling", "Sapling");
    define_sapling("junglesapling", "Jungle Sapling");
    define_apple();

    // The box is 0.6 wide and a full node high. Unlike the other ground plants here, papyrus is
    // not in the attached_node group.
    auto papyrus = plant("Papyrus", {{"snappy", 3}, {"flammable", 2}}, {-0.3, -0.5, -0.3, 0.3, 0.5, 0.3});
    set_item_images(papyrus, texture_of("papyrus"));
    define_base_node("papyrus", std::move(papyrus));

    auto shrub = plant("Dry Shrub", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}}, low_box);
    set_item_images(shrub, texture_of("dry_shrub"));
    shrub.waving = 1;
    shrub.replaceable = true;
    define_base_node("dry_shrub", std::move(shrub));

    auto junglegrass =
        plant("Jungle Grass", {{"snappy", 3}, {"flammable", 2}, {"flora", 1}, {"attached_node", 1}}, low_box);
    set_item_images(junglegrass, texture_of("junglegrass"));
    junglegrass.visual_scale = 1.3;
    junglegrass.replaceable = true;
    define_base_node("junglegrass", std::move(junglegrass));

    define_grasses();
}

}  // namespace mods::default_nodes
