#pragma once
// Global constants of the base module.

inline constexpr int WATER_ALPHA = 160;
inline constexpr int WATER_VISC = 1;
inline constexpr int LAVA_VISC = 7;
inline constexpr int LIGHT_MAX = 14;
