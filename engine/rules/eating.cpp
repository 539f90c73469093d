#include "engine/rules/eating.hpp"

#include <algorithm>
#include <utility>

#include "platform/inventory.hpp"
#include "platform/objects.hpp"

namespace engine {

namespace {

void hand_over(platform::ObjectHandle user, const platform::StackValue& item) {
    const auto inventory = platform::player_inventory(user);
    const auto left = inventory ? platform::add_to_list(*inventory, "main", item) : item;
    if (!left.empty()) platform::spawn_dropped_item(platform::object_position(user), left);
}

} // namespace

platform::UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement) {
    return [health_points, replacement = std::move(replacement)](
               platform::StackValue stack, platform::ObjectHandle user,
               const platform::PointedTarget&) -> std::optional<platform::StackValue> {
        if (stack.empty() || !platform::object_is_player(user)) return std::nullopt;
        platform::set_object_hp(user, std::min(platform::object_hp(user) + health_points, platform::max_health));
        platform::take_from_stack(stack, 1);
        if (!replacement || replacement->empty()) return stack;
        const platform::StackValue item = platform::make_stack(*replacement);
        if (item.empty()) return stack;
        if (stack.empty()) return item;
        hand_over(user, item);
        return stack;
    };
}

} // namespace engine
