/*
 * Decides whether a seed may go where the player points, plants it and spends it. place_seed tests
 * the pointed cell and the ground first and asks refused_by_protection last, so a violation is
 * reported just for a placement that would otherwise succeed. An empty result means nothing was
 * planted.
 */
#include "mods/farming/seeds.hpp"

#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods::farming_parts {

bool refused_by_protection(const platform::Position& pos, platform::ObjectHandle player) {
    const std::string name = platform::object_player_name(player);
    if (!platform::is_protected_for(pos, name)) return false;
    platform::report_protection_violation(pos, name);
    return true;
}

std::optional<platform::StackValue> place_seed(platform::StackValue stack, platform::ObjectHandle placer,
                                               const platform::PointedTarget& target, const std::string& plant) {
    if (target.kind != platform::PointedTarget::Kind::node) return std::nullopt;
    const platform::NodeName ground = platform::read_node(target.under).name;
    const platform::NodeDef* above = platform::lookup_node_def(platform::read_node(target.above).name);
    if (!platform::lookup_node_def(ground) || !above) return std::nullopt;
    // Pointing at a side face gives a target.above beside the ground, not at y + 1, and is
    // refused.
    const platform::Position over{target.under.x, target.under.y + 1, target.under.z};
    if (target.above != over) return std::nullopt;
    if (!above->replaceable) return std::nullopt;
    // Dry soil is rated 2 and wet soil 3, so both pass; ratings 0 and 1 do not.
    if (platform::item_group_rating(ground, "soil") <= 1) return std::nullopt;
    if (refused_by_protection(target.above, placer)) return std::nullopt;

    platform::write_node(target.above, {plant});
    // An unset creative_mode counts as off, so the seed is spent; in creative mode the stack goes
    // back as it came.
    if (!platform::read_setting_bool("creative_mode").value_or(false)) platform::take_from_stack(stack);
    return stack;
}

}  // namespace mods::farming_parts
