#pragma once
// The use handler of food items.
#include <optional>
#include <string>

#include "platform/definitions.hpp"

namespace engine {

// An on_use that adds the points to the user's health (at most 20), takes one item from the stack
// and hands over the replacement: as the stack when that became empty, else into the user's
// "main" list, or lying at the user's feet when it does not fit. Non-players eat nothing. It acts
// on the active server.
platform::UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement);

}  // namespace engine
