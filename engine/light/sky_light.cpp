#include "engine/light/sky_light.hpp"

#include <cmath>

#include "engine/core/server.hpp"
#include "engine/light/light_traits.hpp"

namespace engine {

namespace {
// Distance from noon, in days, up to which the sky is full and from which it is night.
constexpr double full_day_until = 0.26;
constexpr double night_from = 0.32;
}  // namespace

int sky_light(double time_of_day) {
    const double from_noon = std::abs(wrap_time_of_day(time_of_day) - 0.5);
    if (from_noon <= full_day_until) return sun_light;
    if (from_noon >= night_from) return night_sky_light;
    const double day_part = (night_from - from_noon) / (night_from - full_day_until);
    return night_sky_light + static_cast<int>(std::lround(day_part * (sun_light - night_sky_light)));
}

}  // namespace engine
