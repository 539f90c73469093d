#pragma once
// Forms, HUD elements and particles.
#include <map>
#include <string>
#include <variant>

#include "platform/geometry.hpp"
#include "platform/media.hpp"

namespace platform {

using FormText = std::string;
using FormFields = std::map<std::string, std::string>;
using HudElementId = int;

struct HudElementSpec {
    std::string kind = "text";  // "statbar" or "text"
    Vector2 position;
    Vector2 offset;
    Vector2 scale{1, 1};
    std::string text;
    std::string number;         // statbar value 0..20 or a "0xRRGGBB" colour, as text
    Vector2 alignment;
    std::optional<Vector2> size;  // absent = the engine's default
    int direction = 0;
    std::string name;
};

struct HudFlags {
    bool crosshair = true, hotbar = true, healthbar = true, wielditem = true, breathbar = true;
};

struct ParticleSpawnerSpec {
    int amount = 1;
    double time = 1;
    Position min_pos, max_pos;
    Vector min_vel, max_vel;
    Vector min_acc, max_acc;
    double min_expiry = 1, max_expiry = 1;
    double min_size = 1, max_size = 1;
    bool collide = false;
    TextureSpec texture;
    std::string player_name;
};

} // namespace platform
