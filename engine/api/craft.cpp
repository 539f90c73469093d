// The platform's craft queries, acting on the active server's recipes.
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/craft/craft_index.hpp"
#include "engine/craft/craft_listing.hpp"
#include "engine/craft/craft_query.hpp"
#include "platform/item_behaviour.hpp"

namespace platform {

namespace {

const engine::CraftIndex& craft_index(engine::Server& server) {
    return server.module_table<engine::CraftIndexCache>().get(server.registry());
}

} // namespace

std::pair<CraftResult, CraftRemainder> craft_result(const CraftQuery& query) {
    auto& server = engine::active();
    return engine::craft(server.registry(), craft_index(server), query);
}

std::optional<std::vector<CraftRecipeListing>> craft_recipes_for(std::string_view item_name) {
    auto& server = engine::active();
    return engine::recipes_making(server.registry(), craft_index(server), item_name);
}

} // namespace platform
