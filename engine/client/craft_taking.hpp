#pragma once
// Taking the result of a player's craft grid.
#include <functional>

#include "platform/stack.hpp"

namespace engine {

class Server;
struct PlayerRecord;

enum class CraftStep { made, no_recipe, no_room };

// One craft: the result of the grid as it is now goes to `put`, which answers false when it
// has no room for all of it; then the grid holds what the recipe leaves, and the preview
// follows. Nothing changes unless the answer is `made`.
CraftStep craft_once(Server& server, PlayerRecord& player, const std::function<bool(const platform::StackValue&)>& put);

}  // namespace engine
