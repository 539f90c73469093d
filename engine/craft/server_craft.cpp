/*
 * Binds the craft queries to a server by supplying its registry and its cached recipe index.
 */
#include "engine/craft/server_craft.hpp"

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/craft/craft_index.hpp"
#include "engine/craft/craft_listing.hpp"
#include "engine/craft/craft_query.hpp"

namespace engine {

namespace {

// Called anew for every query instead of keeping the reference, because the index is rebuilt once
// recipes or aliases were added.
const CraftIndex& craft_index(Server& server) { return server.module_table<CraftIndexCache>().get(server.registry()); }

}  // namespace

std::pair<platform::CraftResult, platform::CraftRemainder> craft(Server& server, const platform::CraftQuery& query) {
    return craft(server.registry(), craft_index(server), query);
}

std::optional<std::vector<platform::CraftRecipeListing>> recipes_making(Server& server, std::string_view item_name) {
    return recipes_making(server.registry(), craft_index(server), item_name);
}

}  // namespace engine
