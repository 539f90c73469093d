// Where a player stands, looks, which keys it holds and what it wields.
#include <cmath>
#include <string>

#include "engine/client/action_support.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/look.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/world/attachments.hpp"

namespace engine {

namespace {}  // namespace

namespace actions {

// The position is checked before anything is written, so a refused move leaves the player where
// they were. The new position must be set before positions_changed and place_attached_objects are
// called, since both act on where the player now is.
ActionResult move_to(Server& server, std::string_view name, const platform::Position& feet) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (!in_world(feet)) return ActionResult::refused("the position " + where(feet) + " lies outside the world");
    player->position = feet;
    server.objects().positions_changed();
    // Speed from before the move must not carry on at the new place.
    player->velocity = {};
    place_attached_objects(server);  // what rides on the player comes along at once
    return ActionResult::done(player->name + " is at " + where(feet));
}

// Changes only the look angles, which are worked out from the eyes and not from the feet that
// position holds.
ActionResult look_at(Server& server, std::string_view name, const platform::Position& point) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (!in_world(point)) return ActionResult::refused("the point " + where(point) + " lies outside the world");
    const platform::Position eyes = player->position + platform::Vector{0, player_eye_height, 0};
    // The direction is the point minus the eyes: with the feet at (0,10,0), a point 5 along z at
    // eye height gives (0,0,5), a level look.
    player->look = look_angles_along(point - eyes, player->look);
    return ActionResult::done(player->name + " looks at " + where(point));
}

ActionResult set_keys(Server& server, std::string_view name, const platform::ControlState& keys) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    // The whole state is replaced, not merged, so a key not set in keys is released.
    player->controls = keys;
    return ActionResult::done(player->name + " holds the keys");
}

ActionResult wield(Server& server, std::string_view name, int slot) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    // Slots count from 1, so 0 is refused as well as anything above hotbar_size. An empty slot may
    // be wielded.
    if (slot < 1 || slot > hotbar_size)
        return ActionResult::refused("the wield slot must be 1 to " + std::to_string(hotbar_size));
    player->wield_index = slot;
    return ActionResult::done(player->name + " wields slot " + std::to_string(slot));
}

}  // namespace actions

}  // namespace engine
