#pragma once
// How much a punch hurts.
#include "platform/definitions.hpp"
#include "platform/stack.hpp"

namespace engine {

// Whole points of damage that a punch with `caps` deals to an object with `armour`: each
// damage group's points times the armour's rating for that group in percent, scaled by how
// far the punch interval has passed (full strength once it has). "immortal" armour takes none.
int punch_damage(const platform::ToolCaps& caps, const platform::GroupRatings& armour, double since_last_punch);

}  // namespace engine
