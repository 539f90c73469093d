#pragma once
// The check of a module list's load order against what each module needs.
#include <vector>

#include "platform/module.hpp"

namespace engine {

// Throws std::invalid_argument naming the first module that needs one not loaded before it
// (missing from the list or later in it).
void check_module_order(const std::vector<platform::ModuleEntry>& modules);

}  // namespace engine
