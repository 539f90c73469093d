/*
 * Works out each step which blocks the players need, loads the missing ones, releases far ones and
 * spreads saving over time. The players' blocks are gathered once per step and shared by loading
 * and unloading. Saving and unloading each fill a queue at intervals and drain it through a
 * cursor, so an entry can be out of date and is looked up in the map again before use. The wish
 * records link the rest: their time decides when a far block may leave, their order which blocks
 * go first when room is needed.
 */
#include "engine/world/active_area.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <charconv>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/object_storage.hpp"
#include "engine/world/world_saver.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

// The largest of the three axis offsets, so offsets 2, -3 and 1 give 3. A reach is therefore a
// cube, the same shape the loading loops scan.
int block_distance(BlockPos a, BlockPos b) {
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

}  // namespace

void update_active_area(Server& server) { server.active_area().update(); }

// The default is stored before the setting is looked at, so a missing, empty or refused value is
// also remembered and the error is logged only once.
int ActiveArea::range() {
    if (range_) return *range_;
    range_ = default_range;
    const auto text = server_.settings().get("active_block_range");
    if (!text || text->empty()) return *range_;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be used up: "3x" parses as 3 but stops before the end and is refused,
    // and a number too big for int sets ec.
    if (ec == std::errc() && stop == end && value >= 0 && value <= max_range) {
        range_ = value;
    } else {
        server_.log().write("error", "setting active_block_range = \"" + *text + "\" is not a whole number from 0 to " +
                                         std::to_string(max_range) + "; " + std::to_string(default_range) + " is used");
    }
    return *range_;
}

// The counter gives every wish its own order, so blocks wanted at the same uptime can still be
// ranked.
void ActiveArea::keep(BlockPos bp) { last_wanted_[bp] = {server_.uptime(), ++wishes_}; }

// Players whose position yields no node are left out. Two players in one block give that block
// twice, which callers must tolerate.
std::vector<BlockPos> ActiveArea::player_blocks() const {
    std::vector<BlockPos> centres;
    for (PlayerRecord* player : server_.objects().online_players())
        if (const auto node = world_node_pos(player->position)) centres.push_back(block_containing(*node));
    return centres;
}

// Blocks near players are not counted at all; blocks of the box count as held but are no
// candidates. With 16000 held and 500 coming, 16000 + 500 - 16384 = 116 must go.
bool ActiveArea::make_room(std::int64_t coming, BlockPos keep_lo, BlockPos keep_hi) {
    if (coming > max_held_blocks) return false;
    const std::vector<BlockPos> centres = player_blocks();
    const int reach = range() + unload_margin;
    const auto kept = [&](BlockPos bp) {
        return (bp.x >= keep_lo.x && bp.x <= keep_hi.x && bp.y >= keep_lo.y && bp.y <= keep_hi.y && bp.z >= keep_lo.z &&
                bp.z <= keep_hi.z) ||
               std::any_of(centres.begin(), centres.end(), [&](BlockPos c) { return block_distance(bp, c) <= reach; });
    };
    std::vector<std::pair<std::uint64_t, BlockPos>> held;  // (order of the last wish, block)
    std::int64_t held_count = 0;
    for (const BlockPos& bp : server_.map().loaded_blocks()) {
        if (std::any_of(centres.begin(), centres.end(), [&](BlockPos c) { return block_distance(bp, c) <= reach; }))
            continue;
        ++held_count;
        if (kept(bp)) continue;
        const auto seen = last_wanted_.find(bp);
        // A block without a record ranks after all recorded wishes, so it is released last.
        held.emplace_back(seen == last_wanted_.end() ? wishes_ + 1 : seen->second.order, bp);
    }
    const std::int64_t excess = held_count + coming - max_held_blocks;
    if (excess <= 0) return true;
    // Checked before anything is released, so a request that cannot be met leaves the map as it
    // was.
    if (excess > static_cast<std::int64_t>(held.size())) return false;
    std::sort(held.begin(), held.end());
    std::vector<BlockPos> released;
    for (std::int64_t i = 0; i < excess; ++i) released.push_back(held[static_cast<std::size_t>(i)].second);
    return unload_blocks(released);
}

void ActiveArea::update() {
    server_.chunk_generator().start();
    const int r = range();
    const std::vector<BlockPos> centres = player_blocks();
    load_nearest_first(centres, r);

    const double now = server_.uptime();
    if (now >= next_unload_check_) {
        // Counted from now and not from the missed time, so a long step is not followed by a burst
        // of checks.
        next_unload_check_ = now + unload_check_interval;
        unload_far_blocks(centres, r + unload_margin, now);
    }
    continue_unloading(centres, r + unload_margin, now);
    if (now >= next_save_) {
        // Must be set before the save continues below, since the size of each share is worked out
        // from the time left until next_save_.
        next_save_ = now + save_interval;
        start_periodic_save();
    }
    continue_periodic_save();
}

void ActiveArea::start_periodic_save() {
    if (!server_.database().usable()) return;
    // The players and the blocks items can have moved to or from, in one transaction.
    save_players_and_their_blocks(server_);
    // The rest spread out; blocks still queued from before are among them.
    const bool with_timers = ++periodic_saves_ % timers_saved_every == 0;
    save_queue_.clear();
    for (const Map::LoadedBlock& loaded : server_.map().loaded_in_order()) {
        const MapBlock& block = *loaded.block;
        if (block.goes_with_players) continue;
        // Saves 12, 24 and so on also take blocks where only timers advanced; in between, such a
        // block is passed over unless it is dirty.
        if (block.dirty || (with_timers && block.timers_advanced)) save_queue_.push_back(loaded.pos);
    }
    saved_up_to_ = 0;
}

void ActiveArea::continue_periodic_save() {
    if (saved_up_to_ >= save_queue_.size()) return;
    // An equal share of what is left over the steps before the next save starts, whatever the
    // step length: the last of them writes all that is left.
    const double steps_left = std::max(1.0, std::floor((next_save_ - server_.uptime()) / server_.step_length() + 1e-9));
    const std::size_t left = save_queue_.size() - saved_up_to_;
    // With 1000 blocks and 50 steps left the share is 20; with 100 blocks it would be 2 and is
    // raised to 16. The 1e-9 above keeps a quotient just under 50 from being floored to 49.
    const auto share = static_cast<std::size_t>(std::ceil(static_cast<double>(left) / steps_left));
    const std::size_t count = std::min(left, std::max(min_saved_per_step, share));
    // A block changed by play since the save started waits for the next save's first share:
    // written now it would hold a later moment than the stored players.
    std::vector<BlockPos> share_blocks;
    Map& map = server_.map();
    for (const BlockPos& bp : std::span(save_queue_).subspan(saved_up_to_, count))
        if (const MapBlock* block = map.block(bp); block && !block->goes_with_players) share_blocks.push_back(bp);
    save_blocks_still_changed(server_, share_blocks);
    // Moves past the skipped blocks too, so they are not tried again within this save.
    saved_up_to_ += count;
    if (saved_up_to_ == save_queue_.size()) {
        save_queue_.clear();
        saved_up_to_ = 0;
    }
}

// No time budget applies here: the call returns after the whole cube has been gone through. It
// starts the generator itself, as it may run before the first update.
void ActiveArea::load_near(const platform::Position& pos) {
    const auto node = world_node_pos(pos);
    if (!node) return;
    server_.chunk_generator().start();
    load_around(block_containing(*node), range());
}

// Goes through (2 * range + 1) cubed positions, 125 for range 2. The map is asked afresh for each,
// as an earlier emerge may have brought in later ones.
void ActiveArea::load_around(BlockPos centre, int range) {
    Map& map = server_.map();
    for (int z = centre.z - range; z <= centre.z + range; ++z)
        for (int y = centre.y - range; y <= centre.y + range; ++y)
            for (int x = centre.x - range; x <= centre.x + range; ++x) {
                const BlockPos bp{x, y, z};
                if (!map.block(bp) && mapgen::block_in_world(bp)) map.emerge_block(bp);
            }
}

void ActiveArea::load_nearest_first(const std::vector<BlockPos>& centres, int range) {
    Map& map = server_.map();
    // The remembered centres do not record a range, so they hold only because range() never
    // changes once read. Clearing them costs no more than a new scan.
    if (map.removals() != complete_removals_ || complete_around_.size() > max_complete_kept) {
        complete_around_.clear();
        complete_removals_ = map.removals();
    }
    struct Missing {
        std::int64_t distance;  // squared, to the nearest player's block
        BlockPos bp;
    };
    std::vector<Missing> missing;
    for (const BlockPos& c : centres) {
        if (std::find(complete_around_.begin(), complete_around_.end(), c) != complete_around_.end()) continue;
        const std::size_t before = missing.size();
        for (int z = c.z - range; z <= c.z + range; ++z)
            for (int y = c.y - range; y <= c.y + range; ++y)
                for (int x = c.x - range; x <= c.x + range; ++x) {
                    const BlockPos bp{x, y, z};
                    if (map.block(bp) || !mapgen::block_in_world(bp)) continue;
                    const std::int64_t dx = x - c.x, dy = y - c.y, dz = z - c.z;
                    missing.push_back({dx * dx + dy * dy + dz * dz, bp});
                }
        // Only a scan that found nothing missing is remembered; until then the centre is scanned
        // every step. Positions outside the world do not count as missing.
        if (missing.size() == before) complete_around_.push_back(c);
    }
    if (missing.empty()) return;
    // Position breaks ties in distance, so the loading order does not depend on the order of the
    // players.
    const auto key = [](const Missing& m) { return std::tuple(m.distance, m.bp.z, m.bp.y, m.bp.x); };
    std::sort(missing.begin(), missing.end(), [&](const Missing& a, const Missing& b) { return key(a) < key(b); });

    const auto start = std::chrono::steady_clock::now();
    WorldDatabase::Batch reads(server_.database());  // stored blocks in one read transaction
    bool started = false;
    for (const Missing& m : missing) {
        if (map.block(m.bp)) continue;  // came with an earlier one's chunk, or listed twice
        if (started && std::chrono::steady_clock::now() - start >= generation_budget_) break;
        // Set only when a block is really emerged, so skipped entries do not use up the one load
        // granted even with a zero budget.
        started = true;
        map.emerge_block(m.bp);
    }
    reads.commit();
}

void ActiveArea::unload_far_blocks(const std::vector<BlockPos>& centres, int reach, double now) {
    Map& map = server_.map();
    // Blocks unloaded by others leave entries behind: now and then only loaded ones are kept.
    if (last_wanted_.size() > 2 * map.loaded_count() + 1024) {
        std::erase_if(last_wanted_, [&](const auto& entry) { return !map.block(entry.first); });
    }
    // Leftovers of the last check can be dropped: those still loaded and unwanted are found again
    // below.
    unload_queue_.clear();
    unloaded_up_to_ = 0;
    for (const BlockPos& bp : map.loaded_blocks()) {
        auto [entry, is_new] = last_wanted_.try_emplace(bp, Wanted{now, 0});
        if (is_new ||
            std::any_of(centres.begin(), centres.end(), [&](BlockPos c) { return block_distance(bp, c) <= reach; }))
            entry->second = {now, ++wishes_};  // new to us, or near a player: wanted now
        // A block last wanted at uptime 100 is queued from 160 on. One first seen in this check
        // was stamped just above and gets the full time.
        if (now - entry->second.at >= keep_seconds) unload_queue_.push_back(bp);
    }
}

void ActiveArea::continue_unloading(const std::vector<BlockPos>& centres, int reach, double now) {
    if (unloaded_up_to_ >= unload_queue_.size()) return;
    std::vector<BlockPos> batch;
    // The limit counts blocks accepted for unloading; skipped entries are consumed without
    // counting towards it.
    while (unloaded_up_to_ < unload_queue_.size() && batch.size() < max_unloaded_per_step) {
        const BlockPos bp = unload_queue_[unloaded_up_to_++];
        // Wanted again since the check, or unloaded meanwhile: it stays.
        const auto seen = last_wanted_.find(bp);
        const MapBlock* block = server_.map().block(bp);
        if (seen == last_wanted_.end() || now - seen->second.at < keep_seconds || !block) continue;
        // Changed by play since the last save: it leaves once stored with the players.
        if (block->goes_with_players) continue;
        // The centres are this step's, so a player who came near after the check still holds the
        // block.
        if (std::any_of(centres.begin(), centres.end(), [&](BlockPos c) { return block_distance(bp, c) <= reach; }))
            continue;
        batch.push_back(bp);
    }
    if (!unload_blocks(batch)) unloaded_up_to_ = unload_queue_.size();  // no storage: nothing unloads
}

bool ActiveArea::unload_blocks(const std::vector<BlockPos>& blocks) {
    // Without storage an unloaded block would be lost.
    if (blocks.empty()) return true;
    if (!server_.database().usable()) return false;
    if (!server_.map().unload_blocks(blocks)) return false;  // not written: all stay loaded
    // Without its record, a block loaded again later counts as new and gets a full keep_seconds.
    for (const BlockPos& bp : blocks) last_wanted_.erase(bp);
    return true;
}

}  // namespace engine
