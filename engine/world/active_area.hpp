#pragma once
// Which map blocks stay loaded. Each step the blocks within `active_block_range` blocks of
// every online player are loaded, generated where missing: the missing ones nearest a player
// first, and no new one is started once the step has spent generation_budget on them (the
// first always is), so the rest follow in later steps. A loaded block that no player has
// come within that range + 2 of for keep_seconds of uptime, nor emerge_area asked for in that
// time, is saved and unloaded (at most max_unloaded_per_step a step). Every save_interval
// seconds a periodic save starts: one transaction holds every player, the world's clock and
// every block items can have moved to or from (MapBlock::goes_with_players), so that no item
// is stored in two places or none; the other changed blocks (generated, lit, changed in bulk or
// by the game's own node changes) follow, spread evenly over the steps before the next
// save starts (at least min_saved_per_step a step), so that no step writes them all. Blocks
// whose only change is their timers' elapsed time join that spread every timers_saved_every-th
// save. The shutdown save writes everything at once.
// Blocks loaded with no player near are at most about max_held_blocks: emerge_area makes room
// by saving and unloading those wanted longest ago.
#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"

namespace engine {

class Server;

class ActiveArea {
public:
    static constexpr int default_range = 2;
    static constexpr int max_range = 16;
    static constexpr int unload_margin = 2;  // blocks beyond the range kept loaded
    static constexpr double keep_seconds = 60;
    static constexpr double unload_check_interval = 1;
    static constexpr double save_interval = 5;
    static constexpr std::size_t min_saved_per_step = 16;
    static constexpr int timers_saved_every = 12;  // periodic saves: once a minute
    // Far blocks found by an unload check leave this many a step at most.
    static constexpr std::size_t max_unloaded_per_step = 256;
    static constexpr std::int64_t max_held_blocks = 16384;
    // Time a step may spend loading and generating blocks before it starts no more.
    static constexpr std::chrono::microseconds default_generation_budget{4000};

    explicit ActiveArea(Server& server) : server_(server) {}

    // One step's work: see the file comment.
    void update();
    // Loads (generating where missing) the blocks within range of the point at once, as the
    // next step would for a player standing there.
    void load_near(const platform::Position& pos);
    // The block was wanted just now: it stays loaded for keep_seconds even with nobody near.
    void keep(BlockPos bp);
    // Saves and unloads blocks no player is near, those wanted longest ago first (blocks of the
    // box `keep_lo`..`keep_hi` stay), until `coming` more fit under max_held_blocks. False,
    // with nothing unloaded, when they cannot fit: `coming` alone is too many, or there is no
    // storage to keep what would be unloaded.
    bool make_room(std::int64_t coming, BlockPos keep_lo, BlockPos keep_hi);
    // The setting active_block_range, read once; a value that is not a whole number in
    // 0..max_range is reported and default_range used.
    int range();
    // For tests: a zero budget loads one block (with its chunk) a step.
    void set_generation_budget(std::chrono::microseconds budget) { generation_budget_ = budget; }

private:
    void load_around(BlockPos centre, int range);
    void load_nearest_first(const std::vector<BlockPos>& centres, int range);
    void unload_far_blocks(const std::vector<BlockPos>& centres, int reach, double now);
    void continue_unloading(const std::vector<BlockPos>& centres, int reach, double now);
    std::vector<BlockPos> player_blocks() const;
    bool unload_blocks(const std::vector<BlockPos>& blocks);
    void start_periodic_save();
    void continue_periodic_save();

    struct Wanted {
        double at = 0;            // uptime
        std::uint64_t order = 0;  // later wishes have higher numbers
    };

    Server& server_;
    std::optional<int> range_;
    std::chrono::microseconds generation_budget_ = default_generation_budget;
    // Players' blocks around which everything in range was found loaded, and the map's
    // removals then: while they stay the same, nothing around those blocks is missing.
    std::vector<BlockPos> complete_around_;
    static constexpr std::size_t max_complete_kept = 256;
    std::uint64_t complete_removals_ = ~std::uint64_t{0};
    std::unordered_map<BlockPos, Wanted, BlockPosHash> last_wanted_;
    std::uint64_t wishes_ = 0;
    double next_unload_check_ = unload_check_interval;
    double next_save_ = save_interval;
    std::vector<BlockPos> save_queue_;  // the blocks of the periodic save under way
    std::size_t saved_up_to_ = 0;
    int periodic_saves_ = 0;
    std::vector<BlockPos> unload_queue_;  // far blocks of the last unload check
    std::size_t unloaded_up_to_ = 0;
};

}  // namespace engine
