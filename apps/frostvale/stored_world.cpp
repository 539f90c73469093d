/*
 * Turns a box of positions into map blocks and has the server's map load each one, and turns a
 * player name into a record filled from the stored world. The blocks stay in the map, while the
 * player is returned by value.
 */
#include "apps/frostvale/stored_world.hpp"

#include <algorithm>
#include <string>

#include "engine/core/server.hpp"
#include "engine/map/block_pos.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/world/world_saver.hpp"

namespace console {

void load_stored_blocks(engine::Server& server, const platform::Position& a, const platform::Position& b) {
    // Sorting each axis alone allows any two opposite corners: (5,0,9) and (1,2,3) give the low
    // corner (1,0,3).
    const auto lo = engine::world_node_pos({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)});
    const auto hi = engine::world_node_pos({std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
    // One corner without a node position skips the whole box silently.
    if (!lo || !hi) return;
    const engine::BlockPos from = engine::block_of(*lo), to = engine::block_of(*hi);
    engine::Map& map = server.map();
    for (int z = from.z; z <= to.z; ++z)
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x) map.load_block({x, y, z});
}

std::optional<engine::PlayerRecord> stored_player(engine::Server& server, std::string_view name) {
    engine::PlayerRecord record = engine::make_player_record(std::string(name));
    if (!engine::load_player(server, record)) return std::nullopt;
    return record;
}

}  // namespace console
