// The platform's craft queries, acting on the active server's recipes.
#include "engine/core/server.hpp"
#include "engine/craft/server_craft.hpp"
#include "platform/item_behaviour.hpp"

namespace platform {

std::pair<CraftResult, CraftRemainder> craft_result(const CraftQuery& query) {
    return engine::craft(engine::active(), query);
}

std::optional<std::vector<CraftRecipeListing>> craft_recipes_for(std::string_view item_name) {
    return engine::recipes_making(engine::active(), item_name);
}

}  // namespace platform
