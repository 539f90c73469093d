// Light engine speed over one generated 80x80x80 chunk: lighting the whole chunk, the
// buffer computation a chunk pass runs, and placing and removing one light source in the
// lit chunk (with the number of light values it touched).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/terrain.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

using namespace engine::mapgen;

platform::NodeDef lets_light(bool sun, int source = 0) {
    platform::NodeDef def;
    def.param1_mode = "light";
    def.passes_sunlight = sun;
    def.light_source = source;
    return def;
}

// One server without storage holding one generated chunk, its light computed.
struct World {
    World() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-light-bench";
        config.storage = false;
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);

        for (const char* name : {"b:stone", "b:dirt", "b:grass", "b:sand", "b:gravel", "b:clay", "b:tree",
                                 "b:desert_stone", "b:snowblock", "b:ice"})
            platform::define_node(name, {});
        platform::define_node("b:water", lets_light(false));
        platform::define_node("b:lava", lets_light(false, 13));
        platform::define_node("b:leaves", lets_light(false));
        platform::define_node("b:apple", lets_light(true));
        platform::define_node("b:junglegrass", lets_light(true));
        platform::define_node("b:snow", lets_light(true));
        platform::define_node("b:torch", lets_light(true, 13));

        auto id = [](const char* name) { return platform::node_content_id(name); };
        TerrainRoles roles;
        roles.stone = id("b:stone");
        roles.dirt = id("b:dirt");
        roles.dirt_with_grass = id("b:grass");
        roles.sand = roles.desert_sand = id("b:sand");
        roles.desert_stone = id("b:desert_stone");
        roles.gravel = id("b:gravel");
        roles.clay = id("b:clay");
        roles.water_source = id("b:water");
        roles.lava_source = id("b:lava");
        roles.tree = roles.jungletree = id("b:tree");
        roles.leaves = roles.jungleleaves = id("b:leaves");
        roles.apple = id("b:apple");
        roles.junglegrass = id("b:junglegrass");
        roles.dirt_with_snow = id("b:grass");
        roles.snowblock = id("b:snowblock");
        roles.snow = id("b:snow");
        roles.ice = id("b:ice");
        roles.air = id("air");

        const ChunkArea area = ChunkArea::containing({0, 0, 0});
        std::vector<platform::ContentId> content;
        std::vector<std::uint8_t> param2;
        generate_terrain(0x5EEDF00Dull, area, roles, content, param2);
        for (const engine::BlockPos& bp : chunk_blocks(area)) {
            copy_into_block(area, content, param2, server->map().create_block(bp));
            blocks.push_back(bp);
        }
        engine::settle_light(*server);
        chunk_min = {double(area.min().x), double(area.min().y), double(area.min().z)};
        chunk_max = {double(area.max().x), double(area.max().y), double(area.max().z)};
    }

    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
    std::vector<engine::BlockPos> blocks;
    platform::Position chunk_min, chunk_max;
};

World& world() {
    static World w;
    return w;
}

// Every block of the chunk relit from nothing, as after generating it.
void BM_RelightChunk(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) engine::relight_blocks(*w.server, w.blocks);
    const auto stats = engine::last_light_stats(*w.server);
    state.counters["lit"] = static_cast<double>(stats.lit);
}
BENCHMARK(BM_RelightChunk)->Unit(benchmark::kMillisecond);

// A chunk pass's light: the chunk read into a buffer, its light zeroed and computed.
void BM_ComputeChunkBufferLight(benchmark::State& state) {
    World& w = world();
    platform::VoxelBuffer buffer;
    platform::load_region(buffer, w.chunk_min, w.chunk_max);
    for (auto _ : state) {
        platform::set_region_light(buffer, {0, 0});
        platform::compute_region_light(buffer);
        benchmark::DoNotOptimize(buffer.param1.data());
    }
}
BENCHMARK(BM_ComputeChunkBufferLight)->Unit(benchmark::kMillisecond);

// The first air node above the ground in the chunk's middle column.
platform::Position ground_level_air(const World& w) {
    for (double y = w.chunk_max.y; y > w.chunk_min.y; --y)
        if (platform::read_node({8, y - 1, 8}).name != "air") return {8, y, 8};
    return {8, 8, 8};
}

// One torch placed on the ground and taken away again; the counters give the light values
// each of the two changes touched.
void BM_PlaceAndRemoveTorch(benchmark::State& state) {
    World& w = world();
    const platform::Position at = ground_level_air(w);
    double placed = 0, removed = 0;
    for (auto _ : state) {
        platform::write_node(at, {"b:torch"});
        const auto put = engine::last_light_stats(*w.server);
        platform::write_node(at, {"air"});
        const auto taken = engine::last_light_stats(*w.server);
        placed = static_cast<double>(put.lit + put.darkened);
        removed = static_cast<double>(taken.lit + taken.darkened);
    }
    state.counters["touched_placing"] = placed;
    state.counters["touched_removing"] = removed;
}
BENCHMARK(BM_PlaceAndRemoveTorch)->Unit(benchmark::kMicrosecond);

// A stone set into the sunlit air over the ground and taken away: the sunlit column below it
// is darkened and lit again.
void BM_PlaceAndRemoveStoneInSunlight(benchmark::State& state) {
    World& w = world();
    platform::Position at = ground_level_air(w);
    at.y = w.chunk_max.y - 2;
    double placed = 0;
    for (auto _ : state) {
        platform::write_node(at, {"b:stone"});
        const auto put = engine::last_light_stats(*w.server);
        platform::write_node(at, {"air"});
        placed = static_cast<double>(put.lit + put.darkened);
    }
    state.counters["touched_placing"] = placed;
}
BENCHMARK(BM_PlaceAndRemoveStoneInSunlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
