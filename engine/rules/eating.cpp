/*
 * Builds the callback for eating: an empty stack or a user who is not a player is refused before
 * anything changes; otherwise health rises, one item goes, and the replacement is either returned
 * as the new stack or passed to hand_over.
 */
#include "engine/rules/eating.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/server.hpp"
#include "engine/inventory/stack_ops.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/world/inventory_access.hpp"

namespace engine {

namespace {

void hand_over(Server& server, platform::ObjectHandle user, const platform::StackValue& item) {
    const auto inventory = player_inventory(server, user);
    // Without an inventory the whole item counts as left over and is dropped.
    const auto left = inventory ? add_to_list(server, *inventory, "main", item) : item;
    if (!left.empty()) spawn_dropped_item(server, object_position(server.objects(), user), left);
}

}  // namespace

platform::UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement) {
    return [health_points, replacement = std::move(replacement)](
               platform::StackValue stack, platform::ObjectHandle user,
               const platform::PointedTarget&) -> std::optional<platform::StackValue> {
        Server& server = active();
        Objects& objects = server.objects();
        if (stack.empty() || !object_is_player(objects, user)) return std::nullopt;
        // Only the top is bounded: with a cap of 20, 18 + 5 gives 20.
        set_object_hp(objects, user, std::min(object_hp(objects, user) + health_points, platform::max_health));
        take_from_stack(stack, 1);
        if (!replacement || replacement->empty()) return stack;
        const platform::StackValue item = make_stack(&server.registry(), *replacement);
        if (item.empty()) return stack;
        // Returned in place of the used-up stack, so hand_over must not give it as well.
        if (stack.empty()) return item;
        hand_over(server, user, item);
        return stack;
    };
}

}  // namespace engine
