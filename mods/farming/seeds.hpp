#pragma once
// Sowing: a seed goes only onto tilled soil, into the free cell right above it.
#include <optional>
#include <string>

#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods::farming_parts {

std::optional<platform::StackValue> place_seed(platform::StackValue stack, platform::ObjectHandle placer,
                                               const platform::PointedTarget& target, const std::string& plant);

} // namespace mods::farming_parts
