// Where a player stands, looks, which keys it holds and what it wields.
#include <cmath>
#include <string>

#include "engine/client/action_support.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/objects/look.hpp"
#include "engine/objects/player_record.hpp"

namespace engine {

namespace {

bool finite(const platform::Position& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool* key_named(platform::ControlState& keys, std::string_view name) {
    if (name == "up") return &keys.up;
    if (name == "down") return &keys.down;
    if (name == "left") return &keys.left;
    if (name == "right") return &keys.right;
    if (name == "jump") return &keys.jump;
    if (name == "sneak") return &keys.sneak;
    if (name == "LMB") return &keys.LMB;
    return nullptr;
}

} // namespace

namespace actions {

ActionResult move_to(Server& server, std::string_view name, const platform::Position& feet) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (!finite(feet)) return ActionResult::refused("the position is not a finite point");
    player->position = feet;
    player->velocity = {};
    return ActionResult::done(player->name + " is at " + where(feet));
}

ActionResult look_at(Server& server, std::string_view name, const platform::Position& point) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (!finite(point)) return ActionResult::refused("the point is not a finite point");
    const platform::Position eyes = player->position + platform::Vector{0, player_eye_height, 0};
    player->look = look_angles_along(point - eyes, player->look);
    return ActionResult::done(player->name + " looks at " + where(point));
}

ActionResult set_keys(Server& server, std::string_view name, const platform::ControlState& keys) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    player->controls = keys;
    return ActionResult::done(player->name + " holds the keys");
}

ActionResult wield(Server& server, std::string_view name, int slot) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (slot < 1 || slot > hotbar_size)
        return ActionResult::refused("the wield slot must be 1 to " + std::to_string(hotbar_size));
    player->wield_index = slot;
    return ActionResult::done(player->name + " wields slot " + std::to_string(slot));
}

} // namespace actions

std::optional<platform::Vector> parse_face(std::string_view text) {
    if (text.size() != 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const double sign = text[0] == '+' ? 1 : -1;
    switch (text[1]) {
        case 'x': return platform::Vector{sign, 0, 0};
        case 'y': return platform::Vector{0, sign, 0};
        case 'z': return platform::Vector{0, 0, sign};
        default: return std::nullopt;
    }
}

std::optional<platform::ControlState> parse_control_keys(std::string_view text) {
    platform::ControlState keys;
    if (text == "none") return keys;
    while (true) {
        const auto comma = text.find(',');
        bool* key = key_named(keys, text.substr(0, comma));
        if (!key) return std::nullopt;
        *key = true;
        if (comma == std::string_view::npos) return keys;
        text.remove_prefix(comma + 1);
    }
}

} // namespace engine
