#pragma once
// The craft queries on a running server's recipes, through the index the server keeps for them
// (rebuilt when recipes or aliases were added).
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/craft_records.hpp"

namespace engine {

class Server;

std::pair<platform::CraftResult, platform::CraftRemainder> craft(Server& server, const platform::CraftQuery& query);
std::optional<std::vector<platform::CraftRecipeListing>> recipes_making(Server& server, std::string_view item_name);

}  // namespace engine
