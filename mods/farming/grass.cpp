// Wild grass and jungle grass, defined again so that digging them sometimes yields a seed.
#include <algorithm>
#include <optional>
#include <string>

#include "mods/default/default.hpp"
#include "mods/farming/farming.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/settings.hpp"

namespace mods::farming_parts {

namespace {

using platform::StackValue;

constexpr int grass_heights = 5;

std::string grass_name(int height) { return "default:grass_" + std::to_string(height); }

platform::NodeDef wild_plant(const char* description, const std::string& image, platform::GroupRatings groups) {
    platform::NodeDef def;
    def.description = description;
    def.draw_kind = "plantlike";
    def.face_textures = {image};
    def.inventory_image = image;
    def.wield_image = image;
    def.param1_mode = "light";
    def.waving = 1;
    def.walkable = false;
    def.replaceable = true;
    def.selection_box = platform::BoxSpec{"fixed", {{-0.5, -0.5, -0.5, 0.5, -5.0 / 16, 0.5}}, {}, {}, {}};
    def.groups = std::move(groups);
    def.sounds = default_().node_sound_leaves_defaults();
    return def;
}

// At most one item drops and the entries are tried in order, so the seed must come first: the
// second entry has rarity 1 and always succeeds. With rarity 5, one dig in five gives the seed and
// the others give the plant.
platform::DropTable seed_or(const char* seed, int rarity, const std::string& otherwise) {
    return platform::DropTable{1, {{{seed}, rarity}, {{otherwise}, 1}}};
}

// Places grass of a random height; the held stack stays "default:grass_1".
std::optional<StackValue> place_grass(StackValue held, platform::ObjectHandle placer,
                                      const platform::PointedTarget& target) {
    const int height = platform::random_int(1, grass_heights);
    // A separate stack of one is placed, because the held item is always height 1 while the node
    // placed may be of any height.
    const auto [given_back, placed] =
        platform::standard_place_item(platform::make_stack(grass_name(height)), placer, target);
    // One item left means nothing was placed, none means it was. From a held stack of 10, a
    // success gives 10 - (1 - 0) = 9, and a refusal gives 10 - (1 - 1) = 10.
    const int left = platform::stack_count(given_back);
    const int count = platform::stack_count(held) - (1 - left);
    // The last item was used, so the hand becomes empty.
    if (count <= 0) return StackValue{};
    return platform::make_stack(platform::StackRecord{grass_name(1), count, 0, {}});
}

}  // namespace

void grass() {
    const platform::GroupRatings wild{{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}};
    for (int height = 1; height <= grass_heights; ++height) {
        auto def = wild_plant("Grass", "default_grass_" + std::to_string(height) + ".png", wild);
        // Every height drops the height 1 item, so gathered grass piles up in one kind of stack.
        def.drop = seed_or("farming:seed_wheat", 5, grass_name(1));
        if (height == 1) {
            // Height 1 stands for all grass in the inventory, shown with the picture of height 3;
            // the taller ones are hidden below and appear only as placed nodes.
            def.inventory_image = def.wield_image = "default_grass_3.png";
            def.on_place = place_grass;
        } else {
            def.groups.set("not_in_creative_inventory", 1);
        }
        // The leading colon lets this module define a name under another module's prefix, here
        // replacing the definition in "default:".
        platform::define_node(":" + grass_name(height), std::move(def));
    }
    auto jungle = wild_plant("Jungle Grass", "default_junglegrass.png",
                             {{"snappy", 3}, {"flammable", 2}, {"flora", 1}, {"attached_node", 1}});
    // Jungle grass gives its seed less often, one dig in eight.
    jungle.drop = seed_or("farming:seed_cotton", 8, "default:junglegrass");
    jungle.visual_scale = 1.3;
    platform::define_node(":default:junglegrass", std::move(jungle));
}

}  // namespace mods::farming_parts
