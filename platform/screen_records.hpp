#pragma once
// Forms, HUD elements and particles.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/closed_set.hpp"
#include "platform/geometry.hpp"
#include "platform/media.hpp"

namespace platform {

using FormText = std::string;
using FormFields = std::map<std::string, std::string>;
using HudElementId = int;

// A row of icons, or a text. Here and in HudField the word "text" has an enumerator of
// another name, since text() gives a value's word.
enum class HudKindId : std::uint8_t { text_element, statbar };
struct HudKind : ClosedSet<HudKind, HudKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(HudKind)
    static constexpr std::array<std::string_view, 2> words{"text", "statbar"};
};

// The fields of a shown HUD element that hud_change_element can change.
enum class HudFieldId : std::uint8_t { number, text_field, name, direction };
struct HudField : ClosedSet<HudField, HudFieldId> {
    PLATFORM_CLOSED_SET_MEMBERS(HudField)
    static constexpr std::array<std::string_view, 4> words{"number", "text", "name", "direction"};
};

struct HudElementSpec {
    HudKind kind = "text";
    Vector2 position;
    Vector2 offset;
    Vector2 scale{1, 1};
    std::string text;
    std::string number;  // statbar value 0..20 or a "0xRRGGBB" colour, as text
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

}  // namespace platform
