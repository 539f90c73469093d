#include "engine/world/active_area.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/world_saver.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

int block_distance(BlockPos a, BlockPos b) {
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

} // namespace

void update_active_area(Server& server) { server.active_area().update(); }

int ActiveArea::range() {
    if (range_) return *range_;
    range_ = default_range;
    const auto text = server_.settings().get("active_block_range");
    if (!text || text->empty()) return *range_;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    if (ec == std::errc() && stop == end && value >= 0 && value <= max_range) {
        range_ = value;
    } else {
        server_.log().write("error", "setting active_block_range = \"" + *text + "\" is not a whole number from 0 to " +
                                         std::to_string(max_range) + "; " + std::to_string(default_range) +
                                         " is used");
    }
    return *range_;
}

void ActiveArea::keep(BlockPos bp) { last_wanted_[bp] = server_.uptime(); }

void ActiveArea::update() {
    server_.chunk_generator().start();
    const int r = range();
    std::vector<BlockPos> centres;
    for (PlayerRecord* player : server_.objects().online_players()) {
        const auto node = world_node_pos(player->position);
        if (!node) continue;
        centres.push_back(block_containing(*node));
        load_around(centres.back(), r);
    }

    const double now = server_.uptime();
    if (now >= next_unload_check_) {
        next_unload_check_ = now + unload_check_interval;
        unload_far_blocks(centres, r + unload_margin, now);
    }
    if (now >= next_save_) {
        next_save_ = now + save_interval;
        save_changed_blocks(server_);
    }
}

void ActiveArea::load_around(BlockPos centre, int range) {
    Map& map = server_.map();
    for (int z = centre.z - range; z <= centre.z + range; ++z)
        for (int y = centre.y - range; y <= centre.y + range; ++y)
            for (int x = centre.x - range; x <= centre.x + range; ++x) {
                const BlockPos bp{x, y, z};
                if (!map.block(bp) && mapgen::block_in_world(bp)) map.emerge_block(bp);
            }
}

void ActiveArea::unload_far_blocks(const std::vector<BlockPos>& centres, int reach, double now) {
    Map& map = server_.map();
    std::unordered_map<BlockPos, double, BlockPosHash> wanted;  // only blocks still loaded
    std::vector<BlockPos> far;
    for (const BlockPos& bp : map.loaded_blocks()) {
        const auto seen = last_wanted_.find(bp);
        double last = seen == last_wanted_.end() ? now : seen->second;  // new to us: wanted now
        if (std::any_of(centres.begin(), centres.end(), [&](BlockPos c) { return block_distance(bp, c) <= reach; }))
            last = now;
        wanted.emplace(bp, last);
        if (now - last >= keep_seconds) far.push_back(bp);
    }
    last_wanted_ = std::move(wanted);

    // Without storage an unloaded block would be lost.
    WorldDatabase& db = server_.database();
    if (far.empty() || !db.usable()) return;
    WorldDatabase::Batch batch(db);
    if (!batch.active()) return;
    for (const BlockPos& bp : far) {
        map.unload_block(bp);
        last_wanted_.erase(bp);
    }
    batch.commit();
}

} // namespace engine
