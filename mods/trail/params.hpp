#pragma once
// The trail's switches, chances and intervals.

namespace mods::trail_params {

inline constexpr bool FOO = true;        // footprints on
inline constexpr double FUNCHA = 0.3;    // chance per server step that the pass runs
inline constexpr double FOOCHA = 1;      // chance per player within a pass
inline constexpr double TRACHA = 0.091;  // walked grass wears into a trail
inline constexpr double ICECHA = 0.091;  // walked snow compacts into ice
inline constexpr bool EROSION = true;
inline constexpr double EROINT = 71;
inline constexpr int EROCHA = 121;
inline constexpr bool REGROW = true;
inline constexpr double REGINT = 73;
inline constexpr int REGCHA = 1331;

}  // namespace mods::trail_params
