#pragma once
// The game's modules in load order.
#include <vector>

#include "platform/module.hpp"

namespace mods {

std::vector<platform::ModuleEntry> game_modules();

}  // namespace mods
