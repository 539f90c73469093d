#pragma once
// Facings (param2 of "facedir" nodes) and the directions they stand for.
//
// axis = facing / 4 is where the node's top points (0 +y, 1 +z, 2 -z, 3 +x, 4 -x, 5 -y);
// rotation = facing % 4 turns the node about that top by quarter turns. The direction of
// a facing is the way its back face looks: with axis 0, rotations 0..3 give +z, +x, -z, -x.
// Tilting the top to +z turns the back to -y, tilting it to -z turns the back to +y, so
// the six-way facings of straight up and straight down are 8 and 4.
#include "platform/geometry.hpp"
#include "platform/node_record.hpp"

namespace engine {

inline constexpr platform::Facing facing_back_up = 8;
inline constexpr platform::Facing facing_back_down = 4;

platform::Facing facing_from_direction(const platform::Vector& dir, bool six_ways);
// Values outside 0..23 are taken modulo 24.
platform::Vector direction_of_facing(platform::Facing facing);

}  // namespace engine
