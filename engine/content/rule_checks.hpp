#pragma once
// Checks of registered rules: each answers why the rule cannot be used, or nothing when it is sound.
#include <optional>
#include <string>

#include "platform/craft_records.hpp"
#include "platform/world_records.hpp"

namespace engine {

std::optional<std::string> craft_recipe_fault(const platform::CraftRecipe& recipe);
std::optional<std::string> ore_fault(const platform::OreDef& ore);
std::optional<std::string> periodic_action_fault(const platform::PeriodicNodeAction& action);

}  // namespace engine
