// The four hoes: their use tills ground in place of digging.
#include <optional>
#include <string>

#include "mods/farming/farming.hpp"
#include "mods/farming/seeds.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {
using platform::Position;
using platform::StackValue;
}  // namespace

// All checks come before the first change, so a refused use returns nothing and leaves ground and
// hoe untouched. Only a successful tilling returns the worn stack.
std::optional<StackValue> FarmingTable::hoe_on_use(StackValue stack, platform::ObjectHandle user,
                                                   const platform::PointedTarget& target, int uses) {
    if (target.kind != platform::PointedTarget::Kind::node) return std::nullopt;
    const Position ground = target.under;
    const Position above{ground.x, ground.y + 1, ground.z};
    const platform::NodeName ground_name = platform::read_node(ground).name;
    const platform::NodeName above_name = platform::read_node(above).name;
    // Nodes without a definition are left alone, both as the ground and above it.
    if (!platform::lookup_node_def(ground_name) || !platform::lookup_node_def(above_name)) return std::nullopt;
    if (above_name != "air") return std::nullopt;
    // Only a rating of exactly 1 can be tilled; a higher rating is refused just like ground that
    // is no soil at all.
    if (platform::item_group_rating(ground_name, "soil") != 1) return std::nullopt;
    // Asked last, so protection is consulted only for ground that could otherwise be tilled.
    if (farming_parts::refused_by_protection(ground, user)) return std::nullopt;

    platform::write_node(ground, {"farming:soil"});
    platform::SoundPlayParams sound;
    sound.pos = ground;
    sound.gain = 0.5;
    platform::play_sound("default_dig_crumbly", sound);
    // Dividing by uses - 1 makes the last use the breaking one: with 30 uses each tilling adds a
    // 29th of the maximum, so 29 tillings bring the wear to about the limit and the 30th goes past
    // it. This needs uses to be at least 2; the smallest value below is 30.
    platform::add_stack_wear(stack, platform::max_wear / (uses - 1));
    return stack;
}

namespace farming_parts {

void hoes() {
    struct Hoe {
        const char* name;
        const char* description;
        const char* image;
        int uses;
    };
    const Hoe all[] = {
        {"farming:hoe_wood", "Wooden Hoe", "farming_tool_woodhoe.png", 30},
        {"farming:hoe_stone", "Stone Hoe", "farming_tool_stonehoe.png", 90},
        {"farming:hoe_steel", "Steel Hoe", "farming_tool_steelhoe.png", 200},
        {"farming:hoe_bronze", "Bronze Hoe", "farming_tool_bronzehoe.png", 220},
    };
    for (const Hoe& hoe : all) {
        platform::ItemDef def;
        def.description = hoe.description;
        def.inventory_image = hoe.image;
        // Copied into a plain int for the lambda to capture, because the array of hoes is gone
        // once hoes() returns.
        const int uses = hoe.uses;
        // The stack is taken by value and moved on, so the wear is added to this copy and reaches
        // the player through the returned stack.
        def.on_use = [uses](StackValue stack, platform::ObjectHandle user, const platform::PointedTarget& target) {
            return FarmingTable::hoe_on_use(std::move(stack), user, target, uses);
        };
        platform::define_tool(hoe.name, std::move(def));
    }
}

}  // namespace farming_parts

}  // namespace mods
