#pragma once
// Everything the engine keeps of one player, online or known this run.
#include <cstdint>
#include <string>

#include "engine/objects/client_view.hpp"
#include "engine/inventory/inventory_lists.hpp"
#include "engine/objects/object_state.hpp"
#include "platform/command_records.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace engine {

inline constexpr int main_list_size = 32;
inline constexpr int craft_list_size = 9;
inline constexpr int craftpreview_list_size = 1;
inline constexpr int hotbar_size = 8;
inline constexpr double player_eye_height = 1.5;

// View angles in radians. Yaw 0 looks along +x and grows toward +z; pitch is positive upward.
struct LookAngles {
    double pitch = 0;
    double yaw = 0;
};

struct PlayerRecord {
    std::string name;
    platform::ObjectHandle handle;
    bool online = false;

    platform::Position position;  // at the feet
    platform::Vector velocity;
    LookAngles look;

    int hp = platform::max_health;
    int breath = platform::max_breath;
    bool dead = false;            // health reached 0; cleared by respawning
    bool death_reported = false;  // the death hooks ran for this death; cleared by respawning

    InventoryLists inventory;
    platform::PrivilegeSet privileges;
    platform::ControlState controls;
    int wield_index = 1;  // slot of "main", 1..hotbar_size
    platform::PhysicsMultipliers physics;

    platform::EntityProperties properties;
    platform::GroupRatings armour = default_armour();
    Attachment attachment;
    AnimationState animation;

    std::int64_t last_known_time = 0;  // game time the player was last seen online

    ClientView view;  // what the server showed the player; not stored
};

// A fresh record: full health and breath, the standard empty lists and a player's body.
PlayerRecord make_player_record(const std::string& name);

}  // namespace engine
