#pragma once
// The loaded part of the world: a hash map of 16x16x16 blocks. Space that is not loaded
// reads as "ignore" and ignores writes. Blocks come from memory, then from the database,
// then (emerge) from the generator hook.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "engine/map/block_pos.hpp"
#include "engine/map/map_block.hpp"
#include "engine/map/map_events.hpp"
#include "engine/map/world_pos.hpp"

namespace engine {

class Server;

// The raw contents of one node position.
struct NodeCell {
    platform::ContentId content = content_air;
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;
    friend bool operator==(const NodeCell&, const NodeCell&) = default;
};

class Map {
public:
    // Fills a freshly made all-air block of new terrain.
    using Generator = std::function<void(MapBlock&)>;

    explicit Map(Server& server);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // --- blocks ---
    // Loaded block or nullptr; the last block found answers without a lookup.
    MapBlock* block(BlockPos bp) {
        if (cached_block_ && cached_pos_ == bp) return cached_block_;
        return find_block(bp);
    }
    MapBlock* block_at(const NodePos& p) { return block(block_containing(p)); }
    // Loaded block, else the stored one; nullptr when missing or unreadable.
    MapBlock* load_block(BlockPos bp);
    // A new all-air block (replacing any loaded one), marked dirty.
    MapBlock& create_block(BlockPos bp);
    // Takes a new block already filled (at block->pos, replacing any loaded one), marked dirty.
    MapBlock& add_new_block(std::unique_ptr<MapBlock> block);
    // Loaded or stored block, else new terrain from the generator; nullptr only for a
    // stored block that cannot be read.
    MapBlock* emerge_block(BlockPos bp);
    // Emerges every block touching the node box (corners in any order).
    void emerge_area(const NodePos& a, const NodePos& b);
    void set_generator(Generator generator);
    // Asked first for a block that is neither loaded nor stored; it may load that block
    // together with others around it (a whole map chunk). A block it leaves unloaded comes
    // from the generator above.
    using BlockSource = std::function<void(BlockPos)>;
    void set_block_source(BlockSource source);
    // Drops blocks from memory: observers hear of each first, then the changed ones are written
    // to the database in one transaction. False, with every block kept loaded, when that write
    // failed.
    bool unload_blocks(std::span<const BlockPos> blocks);
    bool unload_block(BlockPos bp);
    // In position order; kept between block arrivals and departures, so asking costs a copy.
    std::vector<BlockPos> loaded_blocks() const;
    struct LoadedBlock {
        BlockPos pos;
        MapBlock* block;
    };
    // The same with each block. A block pointer stays valid while removals() stays the same.
    std::vector<LoadedBlock> loaded_in_order() const;
    // Blocks taken out of the map (unloaded or replaced) so far.
    std::uint64_t removals() const { return removals_; }
    // Blocks put into the map so far: while it and removals() stay the same, so does the set
    // of loaded blocks.
    std::uint64_t arrivals() const { return block_epoch_; }
    // Loaded blocks that hold node timers, in position order.
    std::vector<BlockPos> blocks_with_timers();
    std::size_t loaded_count() const { return blocks_.size(); }

    // --- the log of changed blocks ---
    // Every content change of a block goes through here: it bumps the block's content_version
    // and logs the block.
    void note_content_changed(MapBlock& block) {
        ++block.content_version;
        log_change(block);
    }
    // Blocks that arrived, left, or whose content changed since the last take (possibly
    // repeated); the log starts afresh.
    std::vector<BlockPos> take_changed_blocks();
    bool has_changed_blocks() const { return !change_log_.empty(); }

    // A stored block that failed to decode: it is never written, so its stored bytes stay.
    bool is_unreadable(BlockPos bp) const { return unreadable_.count(bp) != 0; }

    // --- nodes (raw: no callbacks) ---
    bool is_loaded(const NodePos& p) { return in_world(p) && block_at(p) != nullptr; }
    std::optional<NodeCell> cell(const NodePos& p);
    platform::ContentId content_at(const NodePos& p);  // content_ignore where not loaded
    // Writes into a loaded block and marks it dirty; false where not loaded.
    bool set_cell(const NodePos& p, const NodeCell& c);
    // The one place a node is written: node `index` of a loaded block, at p. The block is marked
    // changed and the observers told.
    void write_cell(MapBlock& block, int index, const NodePos& p, const NodeCell& c);

    // --- events ---
    // Observers of blocks arriving and unloading and of nodes written, told in this order.
    void subscribe(std::unique_ptr<MapObserver> observer);

    // --- metadata and timers, by node ---
    // nullptr where not loaded, or when absent and !create.
    NodeMetaData* meta(const NodePos& p, bool create);
    void erase_meta(const NodePos& p);
    // Removes the node's metadata when nothing is left in it.
    void drop_meta_if_empty(const NodePos& p);
    NodeTimer* timer(const NodePos& p);  // nullptr where none runs
    void set_timer(const NodePos& p, const NodeTimer& t);
    void erase_timer(const NodePos& p);

    // --- saving ---
    // While one lives, node writes come from a player's action (digging, placing, using): their
    // blocks are stored with the players (MapBlock::goes_with_players).
    class PlayerActionScope {
    public:
        explicit PlayerActionScope(Map& map) : map_(map) { ++map_.player_actions_; }
        ~PlayerActionScope() { --map_.player_actions_; }
        PlayerActionScope(const PlayerActionScope&) = delete;
        PlayerActionScope& operator=(const PlayerActionScope&) = delete;

    private:
        Map& map_;
    };
    void mark_dirty(const NodePos& p);
    std::vector<BlockPos> dirty_blocks() const;  // sorted; unreadable blocks left out
    void clear_dirty(BlockPos bp);

private:
    MapBlock* find_block(BlockPos bp);
    MapBlock& insert_block(BlockPos bp, std::unique_ptr<MapBlock> block, bool from_storage);
    void report_unreadable(BlockPos bp);
    void log_change(MapBlock& block) {
        if (block.in_change_log) return;
        block.in_change_log = true;
        change_log_.push_back(block.pos);
    }

    Server& server_;
    std::unordered_map<BlockPos, std::unique_ptr<MapBlock>, BlockPosHash> blocks_;
    std::unordered_set<BlockPos, BlockPosHash> unreadable_;
    Generator generator_;
    BlockSource block_source_;
    std::vector<std::unique_ptr<MapObserver>> observers_;
    mutable std::vector<LoadedBlock> in_order_;  // valid while !order_stale_
    mutable bool order_stale_ = false;
    std::uint64_t removals_ = 0;
    std::set<BlockPos> timer_blocks_;  // may also list blocks whose timers have all gone
    std::vector<BlockPos> change_log_;
    std::uint64_t block_epoch_ = 0;
    int player_actions_ = 0;  // PlayerActionScopes alive  // blocks made so far, for MapBlock::content_version
    // The last block found, so runs of nodes in one block hash once.
    BlockPos cached_pos_{};
    MapBlock* cached_block_ = nullptr;
};

}  // namespace engine
