#pragma once
// Movestones: movers that travel along a powered line beside them, pushing the row ahead; the
// sticky one drags the row behind.
#include <optional>

#include "platform/geometry.hpp"

namespace mods::zintra {

// The direction a movestone at pos travels in, after the first powered horizontal neighbour.
std::optional<platform::Vector> get_movestone_direction(const platform::Position& pos);

}  // namespace mods::zintra

namespace mods::movestones {

struct Kind {
    const char* node;
    const char* entity;
    bool sticky;
};
inline constexpr Kind plain{"duvidiz_movestones:movestone", "duvidiz_movestones:movestone_entity", false};
inline constexpr Kind sticky{"duvidiz_movestones:sticky_movestone", "duvidiz_movestones:sticky_movestone_entity", true};

// What a moving stone keeps: the direction of its last successful step.
struct MovingStone {
    platform::Vector lastdir;
};

void define_entity(const Kind& kind);

}  // namespace mods::movestones

namespace mods {
void load_duvidiz_movestones();
}
