#pragma once
// Sowing: a seed goes only onto tilled soil, into the free cell right above it.
#include <optional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods::farming_parts {

// True when the protection test forbids the player to change pos; the refusal is reported.
bool refused_by_protection(const platform::Position& pos, platform::ObjectHandle player);

std::optional<platform::StackValue> place_seed(platform::StackValue stack, platform::ObjectHandle placer,
                                               const platform::PointedTarget& target, const std::string& plant);

}  // namespace mods::farming_parts
