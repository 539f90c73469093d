#pragma once
// A world with terrain nodes behind the map-generator roles, one coal scatter, and helpers
// that look at whole chunks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace chunk_test {

inline const std::vector<std::string> role_names = {
    "stone",  "dirt",       "dirt_with_grass", "sand",        "desert_sand", "desert_stone",
    "gravel", "clay",       "water_source",    "lava_source", "tree",        "leaves",
    "apple",  "jungletree", "jungleleaves",    "junglegrass"};

// Counts the creation callbacks of the terrain nodes: the generator must run none.
struct CallbackCount {
    int created = 0;
};

// Nodes "base:<role>" with aliases "mapgen_<role>", coal ore in stone everywhere, then `more`.
inline engine::ModuleEntry terrain_module(CallbackCount& callbacks, std::function<void()> more = {}) {
    return {"terrain", {}, [&callbacks, more] {
                for (const std::string& role : role_names) {
                    platform::NodeDef def;
                    def.on_created = [&callbacks](const platform::Position&) { ++callbacks.created; };
                    platform::define_node("base:" + role, def);
                    platform::define_alias("mapgen_" + role, "base:" + role);
                }
                platform::define_node("base:stone_with_coal", {});
                platform::OreDef coal;
                coal.ore = "base:stone_with_coal";
                coal.wherein = "base:stone";
                coal.cluster_scarcity = 512;
                coal.cluster_ore_count = 8;
                coal.cluster_size = 3;
                platform::define_ore(coal);
                if (more) more();
            }};
}

inline engine::mapgen::ChunkArea chunk_at(int x, int y, int z) {
    return engine::mapgen::ChunkArea::containing({x, y, z});
}

inline engine::BlockPos first_block(const engine::mapgen::ChunkArea& area) {
    return engine::mapgen::chunk_blocks(area)[0];
}

// Whether every block of the chunk is loaded.
inline bool chunk_loaded(engine::Map& map, const engine::mapgen::ChunkArea& area) {
    for (const engine::BlockPos& bp : engine::mapgen::chunk_blocks(area))
        if (!map.block(bp)) return false;
    return true;
}

// FNV-1a over the node names and param2 of the chunk's loaded blocks. Names, not ids: ids
// are given out anew in each run.
inline std::uint64_t chunk_hash(engine::Server& server, const engine::mapgen::ChunkArea& area) {
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    std::vector<std::uint64_t> name_hash;
    for (platform::ContentId id = 0; id < server.registry().content_count(); ++id)
        name_hash.push_back(std::hash<std::string>()(server.registry().content_name(id)));
    for (const engine::BlockPos& bp : engine::mapgen::chunk_blocks(area)) {
        const engine::MapBlock* b = server.map().block(bp);
        if (!b) {
            add(~0ull);
            continue;
        }
        for (int i = 0; i < engine::block_volume; ++i) add(name_hash.at(b->content[i]) ^ b->param2[i]);
    }
    return h;
}

// Nodes of one content id in the chunk.
inline std::size_t count_in_chunk(engine::Map& map, const engine::mapgen::ChunkArea& area, platform::ContentId id) {
    std::size_t n = 0;
    for (const engine::BlockPos& bp : engine::mapgen::chunk_blocks(area))
        if (const engine::MapBlock* b = map.block(bp))
            for (platform::ContentId c : b->content) n += c == id;
    return n;
}

}  // namespace chunk_test
