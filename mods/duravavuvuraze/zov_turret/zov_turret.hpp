#pragma once
// Team turrets: they take the side of the land they stand on and shoot at players of other teams.

namespace mods {

// Health points a shot takes, and the factor from the aim offset to the shot's velocity.
inline constexpr int ARROW_DAMAGE = 2;
inline constexpr double ARROW_VELOCITY = 2;

// A shot's own record: its age in seconds.
struct TurretShot {
    double timer = 0;
};

void load_zov_turret();

}  // namespace mods
