// Using the wielded item on a player or an entity.
#include "engine/client/action_support.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/objects/objects.hpp"
#include "platform/inventory.hpp"

namespace engine::actions {

// Checks the player, then the object, then reach, and only then runs the item's on_use under
// guarded_action, so a refused use runs no item callback. An item without on_use, an unregistered
// item and an empty hand all count as done, not refused.
ActionResult use_at_object(Server& server, std::string_view name, std::uint32_t object_id) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    const platform::ObjectHandle target{object_id};
    if (!server.objects().exists(target))
        return ActionResult::refused("there is no object " + std::to_string(object_id));
    if (target == player->handle) return ActionResult::refused("a player cannot point at themselves");
    if (!object_within_reach(server, *player, target, refusal)) return refusal;
    return guarded_action(server, player->name + " use at object " + std::to_string(object_id), [&] {
        const platform::ObjectHandle handle = player->handle;
        // A copy, so the callback and the closing message still have the item that was used after
        // the wielded slot changes.
        const platform::StackValue held = wielded_stack(server.objects(), handle);
        const platform::ItemDef* item = held.empty() ? nullptr : server.registry().item(held.name);
        if (!item || !item->on_use) return ActionResult::done(player->name + " used nothing: the held item has no use");
        platform::PointedTarget pointed;
        pointed.kind = platform::PointedTarget::Kind::object;
        pointed.object = target;
        const auto on_use = item->on_use;  // the callback may redefine its own item
        // An empty answer leaves the wielded stack alone; a returned stack, even an empty one,
        // replaces it.
        if (const auto left = on_use(held, handle, pointed)) set_wielded_stack(server.objects(), handle, *left);
        return ActionResult::done(player->name + " used " + held.name + " on object " + std::to_string(object_id));
    });
}

}  // namespace engine::actions
