#pragma once
// Positions, vectors and the units the game exchanges with the engine.
#include <cmath>
#include <cstdint>

namespace platform {

// A point in node units, y up. Node positions hold whole numbers.
struct Position {
    double x = 0, y = 0, z = 0;

    friend bool operator==(const Position&, const Position&) = default;
    Position operator+(const Position& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Position operator-(const Position& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Position operator*(double f) const { return {x * f, y * f, z * f}; }
};

// Same shape as a position: a direction, offset, velocity or acceleration.
using Vector = Position;

// The node an object position lies in: each component rounded as floor(v + 0.5).
inline Position node_position_of(const Position& p) {
    return {std::floor(p.x + 0.5), std::floor(p.y + 0.5), std::floor(p.z + 0.5)};
}

struct Vector2 {
    double x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

using LightLevel = int;    // 0..15
using TimeOfDay = double;  // 0 midnight, 0.5 noon
using GameTime = std::int64_t;

inline constexpr int max_health = 20;
inline constexpr int max_breath = 11;
inline constexpr int max_wear = 65535;

// A box given by two opposite corners relative to a node's centre or an object's position.
struct Box {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

}  // namespace platform
