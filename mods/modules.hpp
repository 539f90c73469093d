#pragma once
// The game's modules in load order.
#include <vector>

#include "engine/core/server.hpp"

namespace mods {

std::vector<engine::ModuleEntry> game_modules();

} // namespace mods
