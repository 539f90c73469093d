#pragma once
// What the winter nodes share with the package's stairs, slabs and cut variants.
#include "platform/geometry.hpp"
#include "platform/media.hpp"

namespace mods::snow_nodes {

// Frost: grass-covered dirt or bare dirt right below a new winter block becomes dirt with snow.
void frost_ground_below(const platform::Position& pos);
// The dirt sounds with snow footsteps, a crumbly dig and the node placing sound.
platform::NodeSoundSet snow_sound_set();

}  // namespace mods::snow_nodes
