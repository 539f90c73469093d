#pragma once
// The text form of a position in log and answer lines: "(x,y,z)".
#include <string>

#include "platform/geometry.hpp"

namespace engine {

// Each component as number_text writes it; -0 prints as 0, a position having no signed zero.
std::string position_text(const platform::Position& pos);

}  // namespace engine
