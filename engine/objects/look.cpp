#include "engine/objects/look.hpp"

#include <cmath>

namespace engine {

platform::Vector look_vector(const LookAngles& look) {
    const double horizontal = std::cos(look.pitch);
    return {horizontal * std::cos(look.yaw), std::sin(look.pitch), horizontal * std::sin(look.yaw)};
}

LookAngles look_angles_along(const platform::Vector& d, const LookAngles& current) {
    const double horizontal = std::hypot(d.x, d.z);
    if (horizontal == 0 && d.y == 0) return current;
    LookAngles look;
    look.pitch = std::atan2(d.y, horizontal);
    // Straight up or down has no heading of its own: keep the one the player had.
    look.yaw = horizontal == 0 ? current.yaw : std::atan2(d.z, d.x);
    return look;
}

}  // namespace engine
