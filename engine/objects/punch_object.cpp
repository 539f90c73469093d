/*
 * Carries one punch to its target: a player loses health at once, while an entity's reaction is
 * left to its type's on_punch. Damage is not worked out for entities; the callback gets the caps
 * and the timing to judge for itself.
 */
#include "engine/objects/punch_object.hpp"

#include <cmath>

#include "engine/core/server.hpp"
#include "engine/objects/object_access.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/punch_damage.hpp"

namespace engine {

namespace {

platform::Vector unit_or_zero(const platform::Vector& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v * (1 / length) : platform::Vector{};
}

}  // namespace

void punch_object(Server& server, platform::ObjectHandle target, platform::ObjectHandle puncher,
                  double since_last_punch, const platform::ToolCaps& caps, std::optional<platform::Vector> direction) {
    auto& all = server.objects();
    if (auto* player = all.online_player(target)) {
        // set_player_hp clamps the result and marks the death, so damage beyond the health left
        // needs no care here.
        all.set_player_hp(*player, player->hp - punch_damage(caps, player->armour, since_last_punch));
        return;
    }
    auto* entity = all.entity(target);
    if (!entity) return;
    const auto* type = all.entity_type(entity->instance.name);
    if (!type || !type->on_punch) return;
    platform::Vector dir;
    // A given direction wins even when it is zero; the puncher's position is then not consulted.
    if (direction) dir = unit_or_zero(*direction);
    else if (all.exists(puncher)) dir = unit_or_zero(entity->position - object_position(all, puncher));
    const auto on_punch = type->on_punch;  // the callback may redefine its own type
    server.guarded("entity on_punch", [&] { on_punch(entity->instance, puncher, since_last_punch, caps, dir); });
}

}  // namespace engine
