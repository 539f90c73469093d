#pragma once
// Conversions between a player's view angles and view directions.
#include "engine/objects/player_record.hpp"
#include "platform/geometry.hpp"

namespace engine {

// The unit vector of the view.
platform::Vector look_vector(const LookAngles& look);

// The angles that look along the direction; a zero direction keeps `current`.
LookAngles look_angles_along(const platform::Vector& direction, const LookAngles& current = {});

}  // namespace engine
