#pragma once
// The circuits package's constants.

inline constexpr double BLINKY_PLANT_INTERVAL = 3;
inline constexpr double PRESSURE_PLATE_INTERVAL = 0.1;
inline constexpr int OBJECT_DETECTOR_RADIUS = 6;
inline constexpr int PISTON_MAXIMUM_PUSH = 15;
inline constexpr int MOVESTONE_MAXIMUM_PUSH = 100;
inline constexpr double DUVIDIZ_RESUMETIME = 4;
inline constexpr int OVERHEAT_MAX = 20;
// Steps a walk's retry of a node that is not loaded waits before it is dropped. Walks and
// searches themselves have no depth limit.
inline constexpr int STACK_SIZE = 3000;
