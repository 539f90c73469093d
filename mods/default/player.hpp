#pragma once
// The player model registry and what each player now shows: model, textures and animation.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/objects_records.hpp"

namespace mods {

struct PlayerModelDef {
    std::optional<double> animation_speed;  // frames per second when a request names none
    std::vector<platform::TextureSpec> textures;
    std::optional<platform::Vector2> visual_size;  // absent = {1, 1}
    std::map<std::string, platform::FrameRange> animations;
};

// What player_get_animation answers: the player's recorded model, textures and animation.
struct PlayerAppearance {
    std::optional<std::string> model;
    std::optional<std::vector<platform::TextureSpec>> textures;
    std::optional<std::string> animation;
};

// Per-player records, by player name, kept in memory from join to leave.
struct PlayerLooks {
    std::unordered_map<std::string, std::string> player_model;
    std::unordered_map<std::string, std::vector<platform::TextureSpec>> player_textures;
    std::unordered_map<std::string, std::string> player_anim;
    std::unordered_map<std::string, bool> player_sneak;
};

}  // namespace mods
