/*
 * Moves entities between the live object list and the lists stored in map blocks. Blocks arriving
 * from storage bring their objects to life, unloading blocks take theirs back, and a save
 * refreshes the stored lists while the entities live on. After a save a loaded block's list
 * therefore also holds copies of live entities, so later steps keep just the entries of undefined
 * types and add the live ones anew.
 */
#include "engine/world/object_storage.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"

namespace engine {

namespace {

std::int64_t now(Server& server) { return static_cast<std::int64_t>(server.world_state().game_time); }

// Empty for an entity outside the world, which then belongs to no block.
std::optional<BlockPos> block_of_entity(const EntityRecord& entity) {
    const auto node = world_node_pos(entity.position);
    if (!node) return std::nullopt;
    return block_containing(*node);
}

// Stored objects whose type is not defined stay stored until a run defines it again.
std::vector<StoredObject> undefined_kept(Objects& objects, const std::vector<StoredObject>& stored) {
    std::vector<StoredObject> kept;
    for (const StoredObject& object : stored)
        if (!objects.entity_type(object.entity_name)) kept.push_back(object);
    return kept;
}

// The same objects in the same state; when they were stored does not count.
bool same_objects(const std::vector<StoredObject>& a, const std::vector<StoredObject>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const StoredObject& x = a[i];
        const StoredObject& y = b[i];
        if (x.entity_name != y.entity_name || !(x.pos == y.pos) || !(x.velocity == y.velocity) || x.yaw != y.yaw ||
            x.hp != y.hp || x.saved_text != y.saved_text)
            return false;
    }
    return true;
}

void activate_stored_objects(Server& server, MapBlock& block) {
    if (block.stored_objects.empty()) return;
    Objects& objects = server.objects();
    // Taken out of the block first, so the block's list can be cut down to the undefined types
    // while all of them are still at hand here.
    std::vector<StoredObject> stored = std::move(block.stored_objects);
    block.stored_objects = undefined_kept(objects, stored);
    // The stored copy still lists the objects that now live.
    block.dirty = block.goes_with_players = true;
    const std::int64_t time = now(server);
    for (const StoredObject& object : stored)
        if (objects.entity_type(object.entity_name)) objects.restore(object, time);
}

void store_unloading_objects(Server& server, MapBlock& block) {
    Objects& objects = server.objects();
    // Entries of defined types are dropped here because the loop below lists the live entities;
    // keeping both would double them at the next load.
    std::vector<StoredObject> list = undefined_kept(objects, block.stored_objects);
    const std::int64_t time = now(server);
    for (const platform::ObjectHandle handle : objects.all_entities()) {
        const EntityRecord* entity = objects.entity(handle);
        // An entity without a block compares unequal to block.pos and is skipped too.
        if (!entity || block_of_entity(*entity) != block.pos) continue;
        // An entity that gives no stored form is still removed with the block.
        if (auto stored = objects.to_stored(handle, time)) list.push_back(std::move(*stored));
        objects.remove(handle);
    }
    // An emptied list must be written as well, or the old objects would come back at the next
    // load.
    if (!list.empty() || !block.stored_objects.empty()) block.dirty = true;
    block.stored_objects = std::move(list);
}

class ObjectsFollowMap final : public MapObserver {
public:
    explicit ObjectsFollowMap(Server& server) : server_(server) {}
    void block_arrived(MapBlock& block, bool from_storage) override {
        // Blocks that arrive in another way are left alone.
        if (from_storage) activate_stored_objects(server_, block);
    }
    void block_unloading(MapBlock& block) override { store_unloading_objects(server_, block); }

private:
    Server& server_;
};

}  // namespace

// The observer keeps a reference to the server, which must outlive it.
std::unique_ptr<MapObserver> object_storage_observer(Server& server) {
    return std::make_unique<ObjectsFollowMap>(server);
}

void store_objects_for_save(Server& server) {
    Objects& objects = server.objects();
    Map& map = server.map();
    const std::int64_t time = now(server);
    // Entities are grouped by block in one pass, so the entity list is not searched again for each
    // block.
    std::unordered_map<BlockPos, std::vector<StoredObject>, BlockPosHash> live;
    for (const platform::ObjectHandle handle : objects.all_entities()) {
        const EntityRecord* entity = objects.entity(handle);
        const auto bp = entity ? block_of_entity(*entity) : std::nullopt;
        // An entity whose block is not loaded has no list to go into and is left out.
        if (!bp || !map.block(*bp)) continue;
        if (auto stored = objects.to_stored(handle, time)) live[*bp].push_back(std::move(*stored));
    }
    const std::vector<Map::LoadedBlock> blocks = map.loaded_in_order();
    // Each block lies on pages of its own: lists are fetched some blocks ahead.
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A hint that changes no result; the test keeps the index in range. With 20 blocks, i = 3
        // fetches the last one and later rounds fetch none.
        if (i + ahead < blocks.size()) __builtin_prefetch(&blocks[i + ahead].block->stored_objects);
        const auto& [bp, block] = blocks[i];
        auto found = live.find(bp);
        // Blocks with nothing stored and nothing live skip the list building.
        if (block->stored_objects.empty() && found == live.end()) continue;
        std::vector<StoredObject> list = undefined_kept(objects, block->stored_objects);
        if (found != live.end())
            for (StoredObject& object : found->second) list.push_back(std::move(object));
        // Unchanged objects leave the block's flags as they are, so entities at rest do not cause
        // a write by themselves.
        if (same_objects(list, block->stored_objects)) continue;
        block->stored_objects = std::move(list);
        block->dirty = block->goes_with_players = true;
    }
}

}  // namespace engine
