/*
 * Holds the loaded blocks by position, fetching them from storage or making them anew, and writes
 * changed ones back when they leave. All blocks enter through insert_block and leave through
 * unload_blocks, which keep the lookup cache, the sorted list, the change log and the timer set in
 * step and tell the observers. Node access works on the block found for the position and reports
 * failure when there is none. Positions whose stored block cannot be read are remembered, so that
 * emerging does not replace them and saving passes them over.
 */
#include "engine/map/map.hpp"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/core/server.hpp"
#include "engine/map/block_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/world_database.hpp"

namespace engine {

namespace {
std::string block_text(BlockPos bp) {
    std::string text = "(";
    // Each number brings a comma and the last one becomes the bracket: (1,-2,3).
    for (const int v : {bp.x, bp.y, bp.z}) text.append(std::to_string(v)).push_back(',');
    text.back() = ')';
    return text;
}

std::unique_ptr<MapBlock> air_block(BlockPos bp) {
    auto block = std::make_unique<MapBlock>();  // content{} is all content_air
    block->pos = bp;
    return block;
}
}  // namespace

Map::Map(Server& server) : server_(server) {}
Map::~Map() = default;

MapBlock* Map::find_block(BlockPos bp) {
    auto it = blocks_.find(bp);
    if (it == blocks_.end()) return nullptr;
    // Remembers the last hit; a miss leaves the earlier one in place. The pointer is to the block
    // itself, so it survives a rehash of blocks_.
    cached_pos_ = bp;
    cached_block_ = it->second.get();
    return cached_block_;
}

MapBlock& Map::insert_block(BlockPos bp, std::unique_ptr<MapBlock> block, bool from_storage) {
    auto& slot = blocks_[bp];
    // The assignment below destroys a block already here, so a cached pointer to it has to go
    // first.
    if (slot) {
        ++removals_;
        if (cached_block_ == slot.get()) cached_block_ = nullptr;
    }
    slot = std::move(block);
    order_stale_ = true;
    // Cleared before logging, so a flag that came with the block does not pass for an entry in
    // this map's log.
    slot->in_change_log = false;
    log_change(*slot);
    if (!slot->timers.empty()) timer_blocks_.insert(bp);
    // The epoch fills the upper 32 bits: the first block starts at 1 << 32, the next at 2 << 32. A
    // block put back at the same place thus starts from a new version, and summaries of the old
    // one do not match.
    slot->content_version = ++block_epoch_ << 32;
    cached_pos_ = bp;
    cached_block_ = slot.get();
    MapBlock& inserted = *slot;  // observers may load further blocks and move the slot
    for (const auto& observer : observers_) observer->block_arrived(inserted, from_storage);
    return inserted;
}

void Map::subscribe(std::unique_ptr<MapObserver> observer) { observers_.push_back(std::move(observer)); }

void Map::report_unreadable(BlockPos bp) {
    // A position already in the set was reported before, so it is protected and logged once.
    if (!unreadable_.insert(bp).second) return;
    server_.database().protect_block(block_key(bp));
    server_.log().write(
        "error", "map block " + block_text(bp) + " cannot be read; it is left as stored and will not be written");
}

// Answers null both for a block that was never stored and for one that cannot be read;
// emerge_block tells them apart with is_unreadable.
MapBlock* Map::load_block(BlockPos bp) {
    if (MapBlock* loaded = block(bp)) return loaded;
    if (is_unreadable(bp)) return nullptr;
    LoadedBlob blob = server_.database().load_block(block_key(bp));
    if (blob.status == LoadStatus::missing) return nullptr;
    if (blob.status == LoadStatus::unreadable) {
        report_unreadable(bp);
        return nullptr;
    }
    auto decoded = std::make_unique<MapBlock>(MapBlock::Unfilled{});  // a decoded block is filled whole
    // On failure the half-filled block is dropped here and never reaches the map.
    if (!decode_block_into(blob.data, bp, server_.registry(), *decoded)) {
        report_unreadable(bp);
        return nullptr;
    }
    // It matches what is stored, so it needs no writing until something changes it.
    decoded->dirty = false;
    return &insert_block(bp, std::move(decoded), true);
}

MapBlock& Map::create_block(BlockPos bp) { return add_new_block(air_block(bp)); }

MapBlock& Map::add_new_block(std::unique_ptr<MapBlock> block) {
    block->dirty = true;
    // Copied first, because the call below moves the block away and may do so before its other
    // arguments are read.
    const BlockPos bp = block->pos;
    return insert_block(bp, std::move(block), false);
}

// Tries the loaded blocks and storage, then the block source, then the generator, and falls back
// to plain air.
MapBlock* Map::emerge_block(BlockPos bp) {
    if (MapBlock* loaded = load_block(bp)) return loaded;
    // A fresh block here would take the place of stored data that merely failed to read.
    if (is_unreadable(bp)) return nullptr;
    if (block_source_) {
        // The source returns nothing; it has to add the block to the map itself. If it did not,
        // the generator gets its turn.
        block_source_(bp);
        if (MapBlock* made = block(bp)) return made;
    }
    auto fresh = air_block(bp);
    if (generator_) {
        generator_(*fresh);
        // The generator is handed the whole block, so the position is set again to agree with its
        // key in the map.
        fresh->pos = bp;
    }
    fresh->dirty = true;
    return &insert_block(bp, std::move(fresh), false);
}

// The corners may come in any order, and the blocks holding them are included.
void Map::emerge_area(const NodePos& a, const NodePos& b) {
    const BlockPos lo = block_containing({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)});
    const BlockPos hi = block_containing({std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
    WorldDatabase::Batch reads(server_.database());  // stored blocks in one read transaction
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) emerge_block({x, y, z});
    reads.commit();
}

void Map::set_generator(Generator generator) { generator_ = std::move(generator); }
void Map::set_block_source(BlockSource source) { block_source_ = std::move(source); }

bool Map::unload_block(BlockPos bp) { return unload_blocks(std::span(&bp, 1)); }

// Runs in three steps: observers are told, changed blocks are saved together, and only then is
// anything removed. False means that the save failed and none of the blocks left.
bool Map::unload_blocks(std::span<const BlockPos> positions) {
    std::vector<BlockPos> leaving;
    for (const BlockPos bp : positions) {
        MapBlock* block = find_block(bp);
        if (!block) continue;
        // Told before encoding, so whatever an observer still changes in the block is saved with
        // it.
        for (const auto& observer : observers_) observer->block_unloading(*block);
        leaving.push_back(bp);
    }
    // The observers may have loaded or unloaded others: only blocks still here leave.
    std::erase_if(leaving, [&](BlockPos bp) { return find_block(bp) == nullptr; });
    std::vector<std::pair<std::int64_t, std::string>> rows;
    for (const BlockPos bp : leaving) {
        const MapBlock& block = *find_block(bp);
        // A block whose timers merely advanced is written too, though it is not dirty. Unreadable
        // positions are left out to keep their stored bytes.
        if ((block.dirty || block.timers_advanced) && !is_unreadable(bp))
            rows.emplace_back(block_key(bp), encode_block(block, server_.registry()));
    }
    // A block whose changes could not be written stays loaded, so nothing of it is lost (a
    // world run without storage keeps nothing anyway).
    WorldDatabase& db = server_.database();
    if (!rows.empty() && db.enabled() && !db.save_blocks(rows)) return false;
    for (const BlockPos bp : leaving) {
        auto it = blocks_.find(bp);
        // Must come before the erase, which frees the block.
        if (cached_block_ == it->second.get()) cached_block_ = nullptr;
        blocks_.erase(it);
        // Logged whatever in_change_log says, since the flag goes with the block; a position can
        // therefore stand twice in the list from take_changed_blocks.
        change_log_.push_back(bp);
        ++removals_;
        order_stale_ = true;
        timer_blocks_.erase(bp);
    }
    return true;
}

// Sorts only after a block came or went. The caller gets a copy of the list, but its pointers last
// only as long as the blocks stay loaded.
std::vector<Map::LoadedBlock> Map::loaded_in_order() const {
    if (order_stale_) {
        in_order_.clear();
        in_order_.reserve(blocks_.size());
        for (const auto& [bp, block] : blocks_) in_order_.push_back({bp, block.get()});
        std::sort(in_order_.begin(), in_order_.end(),
                  [](const LoadedBlock& a, const LoadedBlock& b) { return a.pos < b.pos; });
        order_stale_ = false;
    }
    return in_order_;
}

std::vector<BlockPos> Map::loaded_blocks() const {
    // Called to refresh in_order_; the returned copy is not needed.
    loaded_in_order();
    std::vector<BlockPos> out;
    out.reserve(in_order_.size());
    for (const LoadedBlock& b : in_order_) out.push_back(b.pos);
    return out;
}

std::vector<BlockPos> Map::take_changed_blocks() {
    std::vector<BlockPos> taken = std::move(change_log_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    change_log_.clear();
    // Clearing the flag lets the next change be logged again. Blocks that have left are skipped.
    for (const BlockPos& bp : taken)
        if (MapBlock* b = block(bp)) b->in_change_log = false;
    return taken;
}

// timer_blocks_ may name blocks whose timers are gone, as erase_timer does not touch it; such
// entries are dropped here.
std::vector<BlockPos> Map::blocks_with_timers() {
    std::vector<BlockPos> out;
    for (auto it = timer_blocks_.begin(); it != timer_blocks_.end();) {
        const MapBlock* b = block(*it);
        if (!b || b->timers.empty()) {
            it = timer_blocks_.erase(it);
        } else {
            out.push_back(*it);
            ++it;
        }
    }
    return out;
}

std::optional<NodeCell> Map::cell(const NodePos& p) {
    if (!in_world(p)) return std::nullopt;
    const MapBlock* b = block_at(p);
    if (!b) return std::nullopt;
    const int i = local_index(p);
    return NodeCell{b->content[i], b->param1[i], b->param2[i]};
}

// Outside the world and in a missing block the answer is content_ignore, where cell gives no
// value.
platform::ContentId Map::content_at(const NodePos& p) {
    if (!in_world(p)) return content_ignore;
    const MapBlock* b = block_at(p);
    return b ? b->content[local_index(p)] : content_ignore;
}

bool Map::set_cell(const NodePos& p, const NodeCell& c) {
    if (!in_world(p)) return false;
    MapBlock* b = block_at(p);
    if (!b) return false;
    write_cell(*b, local_index(p), p, c);
    return true;
}

void Map::write_cell(MapBlock& block, int index, const NodePos& p, const NodeCell& c) {
    assert(c.content != content_ignore);  // unloaded space is never stored
    assert(block_containing(p) == block.pos && local_index(p) == index);
    // The old values are kept for the observers, which run last and so see the finished node in
    // the block.
    const platform::ContentId old_content = block.content[index];
    const std::uint8_t old_param1 = block.param1[index];
    block.content[index] = c.content;
    // distinct_ids trusts its list while the version stands still, so a content write without this
    // call would leave the list stale.
    note_content_changed(block);
    block.param1[index] = c.param1;
    block.param2[index] = c.param2;
    block.dirty = true;
    if (player_actions_ > 0) block.goes_with_players = true;
    for (const auto& observer : observers_) observer->node_written(block, index, p, old_content, old_param1);
}

NodeMetaData* Map::meta(const NodePos& p, bool create) {
    if (!in_world(p)) return nullptr;
    MapBlock* b = block_at(p);
    if (!b) return nullptr;
    const auto i = static_cast<std::uint16_t>(local_index(p));
    // Adds an empty entry if there is none and does not mark the block; mark_dirty records a
    // change made through the pointer, and drop_meta_if_empty removes an entry left empty.
    if (create) return &b->meta[i];
    auto it = b->meta.find(i);
    return it == b->meta.end() ? nullptr : &it->second;
}

void Map::erase_meta(const NodePos& p) {
    MapBlock* b = block_at(p);
    // The block is marked only if an entry was really removed.
    if (b && b->meta.erase(static_cast<std::uint16_t>(local_index(p)))) b->dirty = b->goes_with_players = true;
}

void Map::drop_meta_if_empty(const NodePos& p) {
    MapBlock* b = block_at(p);
    if (!b) return;
    auto it = b->meta.find(static_cast<std::uint16_t>(local_index(p)));
    if (it != b->meta.end() && it->second.empty()) {
        b->meta.erase(it);
        b->dirty = b->goes_with_players = true;
    }
}

NodeTimer* Map::timer(const NodePos& p) {
    MapBlock* b = block_at(p);
    if (!b) return nullptr;
    auto it = b->timers.find(static_cast<std::uint16_t>(local_index(p)));
    return it == b->timers.end() ? nullptr : &it->second;
}

void Map::set_timer(const NodePos& p, const NodeTimer& t) {
    if (!in_world(p)) return;
    MapBlock* b = block_at(p);
    if (!b) return;
    // Replaces a timer already running at this node. Unlike metadata changes, this does not set
    // goes_with_players.
    b->timers[static_cast<std::uint16_t>(local_index(p))] = t;
    b->dirty = true;
    timer_blocks_.insert(b->pos);
}

void Map::erase_timer(const NodePos& p) {
    MapBlock* b = block_at(p);
    // The block stays in timer_blocks_ even when this was its last timer; blocks_with_timers sorts
    // that out.
    if (b && b->timers.erase(static_cast<std::uint16_t>(local_index(p)))) b->dirty = true;
}

void Map::mark_dirty(const NodePos& p) {
    if (MapBlock* b = block_at(p)) b->dirty = b->goes_with_players = true;
}

std::vector<BlockPos> Map::dirty_blocks() const {
    loaded_in_order();  // a flat list: no hash chains to follow, and already in order
    std::vector<BlockPos> out;
    for (const LoadedBlock& b : in_order_)
        if ((b.block->dirty || b.block->timers_advanced) && !is_unreadable(b.pos)) out.push_back(b.pos);
    return out;
}

// Takes back all three marks, after which unload_blocks no longer writes the block, so it belongs
// after a successful save. An unloaded position is ignored.
void Map::clear_dirty(BlockPos bp) {
    auto it = blocks_.find(bp);
    if (it == blocks_.end()) return;
    MapBlock& b = *it->second;
    b.dirty = b.goes_with_players = b.timers_advanced = false;
}

}  // namespace engine
