/*
 * Sums the damage groups of one punch, weighted by armour and timing, into whole points from 0 to
 * a billion.
 */
#include "engine/objects/punch_damage.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

int punch_damage(const platform::ToolCaps& caps, const platform::GroupRatings& armour, double since_last_punch) {
    if (armour.has("immortal")) return 0;
    double strength = 1;
    if (caps.punch_interval > 0) strength = std::clamp(since_last_punch / caps.punch_interval, 0.0, 1.0);
    // Catches a NaN ratio, which clamp lets through.
    if (!std::isfinite(strength)) strength = 0;
    double damage = 0;
    // 8 points against a rating of 50 at half the interval add 2.
    for (const auto& [group, points] : caps.damage_groups) damage += points * armour.get(group) / 100.0 * strength;
    const double rounded = std::round(damage);
    // Healing through negative ratings or damage points is not a punch's business.
    if (!(rounded > 0)) return 0;
    return rounded > 1e9 ? 1000000000 : static_cast<int>(rounded);
}

}  // namespace engine
