#pragma once
// One 16x16x16 block of the map: flat arrays of content ids and params, with sparse
// metadata, timers and the objects stored with it.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "engine/map/node_meta_data.hpp"
#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace engine {

// An entity kept with its block while the block is stored or unloaded.
struct StoredObject {
    std::string entity_name;
    platform::Position pos;
    platform::Vector velocity;
    double yaw = 0;
    int hp = 1;
    std::string saved_text;
    std::int64_t stored_at = 0;  // game time when it was stored
};

struct MapBlock {
    struct Unfilled {};
    // All air, param1 and param2 0.
    MapBlock() : content{}, param1{}, param2{} {}
    // Content and params left unset, for a writer that fills all of them.
    explicit MapBlock(Unfilled) {}

    BlockPos pos;
    // Each row of 16 nodes lies within one cache line.
    alignas(64) std::array<platform::ContentId, block_volume> content;
    alignas(64) std::array<std::uint8_t, block_volume> param1;
    alignas(64) std::array<std::uint8_t, block_volume> param2;
    std::unordered_map<std::uint16_t, NodeMetaData> meta;  // by index_in_block
    std::unordered_map<std::uint16_t, NodeTimer> timers;   // by index_in_block
    std::vector<StoredObject> stored_objects;
    bool dirty = false;  // changed since it was last saved
    // Of a dirty block: changed in its metadata (inventories), its stored objects, or a node
    // written by a player's action. The periodic save writes such blocks in the transaction that
    // holds the players, so that an item is never stored in two places or none.
    bool goes_with_players = false;
    // Its timers' elapsed time advanced since it was last written (and maybe nothing else).
    bool timers_advanced = false;
    // Bumped by every content write. The map starts each block it makes at a fresh epoch
    // (the high 32 bits), so a block reloaded at the same place never repeats a value;
    // caches derived from the content compare it.
    std::uint64_t content_version = 0;
    // The distinct content ids of the block, how many nodes hold each and which rows of 16
    // (y + 16 z) hold it (engine/map/block_contents.hpp), as of ids_version.
    std::vector<platform::ContentId> distinct_ids;
    std::vector<std::uint16_t> id_counts;
    std::vector<std::array<std::uint64_t, 4>> id_rows;
    std::uint64_t ids_version = ~std::uint64_t{0};
    bool in_change_log = false;  // listed in the map's log of changed blocks
};

// Whether every param1 of the block is 0: no light has been set in it.
inline bool has_no_light(const MapBlock& block) {
    std::uint64_t any = 0;
    for (int i = 0; i < block_volume; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, block.param1.data() + i, sizeof word);
        any |= word;
    }
    return any == 0;
}

}  // namespace engine
