#pragma once
// How bright the sky is at a time of day, and the light a node shows then.
//
// A node keeps two levels in param1: the low four bits hold its day light (sunlight and
// node light sources), the high four bits its night light (node light sources only).
#include <algorithm>
#include <cstdint>

namespace engine {

// The sky at midnight: moonlight, below the 13 that growing things need.
inline constexpr int night_sky_light = 4;

// 15 from a little before 6:00 to a little after 18:00, night_sky_light from about 20:00 to
// 4:00, in even steps between. The time of day is wrapped into 0..1 (0 midnight, 0.5 noon).
int sky_light(double time_of_day);

inline int day_light_of(std::uint8_t param1) { return param1 & 15; }
inline int night_light_of(std::uint8_t param1) { return param1 >> 4; }
inline std::uint8_t pack_light(int day, int night) { return static_cast<std::uint8_t>(day | (night << 4)); }

// The light a node shows under a sky of the given level: its day light dimmed to the sky,
// but never below what the light sources give it.
inline int visible_light(std::uint8_t param1, int sky) {
    return std::max(night_light_of(param1), std::min(day_light_of(param1), sky));
}

}  // namespace engine
