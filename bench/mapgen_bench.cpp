// Terrain generation speed: one 80x80x80 chunk with and without the ore scatters, and whole
// chunks through the server's emerge path.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/noise.hpp"
#include "engine/storage/world_saver.hpp"
#include "engine/mapgen/ore_scatter.hpp"
#include "engine/mapgen/terrain.hpp"

namespace {

using namespace engine::mapgen;

constexpr std::uint64_t world_seed = 0x5EEDF00Dull;

enum Id : platform::ContentId {
    air,
    ignore,
    stone,
    dirt,
    grass,
    sand,
    desert_sand,
    desert_stone,
    gravel,
    clay,
    water,
    lava,
    tree,
    leaves,
    apple,
    jungletree,
    jungleleaves,
    junglegrass,
    dirt_with_snow,
    snowblock,
    snow,
    ice,
    coal,
    iron,
    mese_ore,
    mese,
    gold,
    diamond,
    copper,
};

TerrainRoles roles() {
    return {stone,        dirt,         grass,       sand,           desert_sand, desert_stone, gravel,
            clay,         water,        lava,        tree,           leaves,      apple,        jungletree,
            jungleleaves, junglegrass,  dirt_with_snow, snowblock, snow,         ice,          air};
}

// The base game's sixteen scatters.
std::vector<ResolvedOre> base_ores() {
    const auto ore = [](Id id, Id in, int scarcity, int count, int size, int lo, int hi, bool abs) {
        return ResolvedOre{id, in, scarcity, count, size, lo, hi, abs, 0};
    };
    return {ore(coal, stone, 512, 8, 3, -31000, 64, false),        ore(coal, stone, 13824, 27, 6, -31000, 0, true),
            ore(iron, stone, 1728, 3, 2, -15, 2, false),           ore(iron, stone, 729, 5, 3, -63, -16, false),
            ore(iron, stone, 343, 5, 3, -31000, -64, true),        ore(iron, stone, 13824, 27, 6, -31000, -64, true),
            ore(mese_ore, stone, 5832, 3, 2, -255, -64, true),     ore(mese_ore, stone, 2744, 5, 3, -31000, -256, true),
            ore(mese, stone, 46656, 3, 2, -31000, -1024, true),    ore(gold, stone, 3375, 3, 2, -255, -64, true),
            ore(gold, stone, 2197, 5, 3, -31000, -256, true),      ore(diamond, stone, 4913, 4, 3, -255, -128, true),
            ore(diamond, stone, 3375, 4, 3, -31000, -256, true),   ore(copper, stone, 1728, 4, 3, -63, -16, false),
            ore(copper, stone, 729, 5, 3, -31000, -64, true),      ore(clay, sand, 3375, 64, 5, -10, 0, false)};
}

// Chunks at one height, walking along x so that every iteration builds new land.
ChunkArea chunk_at(std::int64_t step, int y) {
    return ChunkArea::containing({static_cast<int>((step % 64) * ChunkArea::side), y, 0});
}

void run_chunks(benchmark::State& state, int y, bool with_ores) {
    const TerrainRoles r = roles();
    const std::vector<ResolvedOre> ores = base_ores();
    std::vector<platform::ContentId> content;
    std::vector<std::uint8_t> param2;
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = chunk_at(step++, y);
        generate_terrain(world_seed, area, r, content, param2);
        if (with_ores) scatter_ores(chunk_seed(world_seed, area.min()), area, ores, content, param2);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

void BM_TerrainSurfaceChunk(benchmark::State& state) { run_chunks(state, 0, false); }
void BM_TerrainAndOresSurfaceChunk(benchmark::State& state) { run_chunks(state, 0, true); }
void BM_TerrainAndOresDeepChunk(benchmark::State& state) { run_chunks(state, -300, true); }
void BM_TerrainAndOresHighChunk(benchmark::State& state) { run_chunks(state, 60, true); }

void BM_OresOnlyDeepChunk(benchmark::State& state) {
    const std::vector<ResolvedOre> ores = base_ores();
    const ChunkArea area = ChunkArea::containing({0, -300, 0});
    std::vector<platform::ContentId> stone_chunk(ChunkArea::volume, stone), content;
    std::vector<std::uint8_t> param2(ChunkArea::volume, 0);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        content = stone_chunk;
        scatter_ores(seed++, area, ores, content, param2);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

void BM_NoiseMap2D(benchmark::State& state) {
    platform::NoiseParams p;
    p.seed = 112;
    p.octaves = static_cast<int>(state.range(0));
    p.persistence = 0.5;
    p.spread = {150, 150, 150};
    const Noise noise = *Noise::make(p, world_seed);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(noise.map_2d(x, 0, ChunkArea::side, ChunkArea::side));
        x += ChunkArea::side;
    }
    state.SetItemsProcessed(state.iterations() * ChunkArea::side * ChunkArea::side);
}

// A server on a fresh world directory whose registry has the base game's role nodes, their
// "mapgen_" aliases and its sixteen ore scatters.
class GeneratingWorld {
public:
    GeneratingWorld() {
        dir_ = std::filesystem::temp_directory_path() / ("frostvale-bench-" + std::to_string(std::random_device{}()));
        engine::ServerConfig config;
        config.world_dir = dir_;
        config.setting_overrides = {{"fixed_map_seed", "5EEDF00D"}};
        server_ = std::make_unique<engine::Server>(std::move(config));
        scope_ = std::make_unique<engine::ServerScope>(*server_);
        engine::Registry& registry = server_->registry();
        for (const char* role : {"stone", "dirt", "dirt_with_grass", "sand", "desert_sand", "desert_stone", "gravel",
                                 "clay", "water_source", "lava_source", "tree", "leaves", "apple", "jungletree",
                                 "jungleleaves", "junglegrass"}) {
            registry.define_node(std::string("default:") + role, {});
            registry.define_alias(std::string("mapgen_") + role, std::string("default:") + role);
        }
        const auto ore = [&](const char* name, int scarcity, int count, int size, int lo, int hi, bool abs) {
            registry.define_node(name, {});
            platform::OreDef def;
            def.ore = name;
            def.wherein = "default:stone";
            def.cluster_scarcity = scarcity;
            def.cluster_ore_count = count;
            def.cluster_size = size;
            def.height_min = lo;
            def.height_max = hi;
            def.flags = abs ? "absheight" : "";
            registry.define_ore(def);
        };
        ore("default:stone_with_coal", 512, 8, 3, -31000, 64, false);
        ore("default:stone_with_coal", 13824, 27, 6, -31000, 0, true);
        ore("default:stone_with_iron", 1728, 3, 2, -15, 2, false);
        ore("default:stone_with_iron", 729, 5, 3, -63, -16, false);
        ore("default:stone_with_iron", 343, 5, 3, -31000, -64, true);
        ore("default:stone_with_iron", 13824, 27, 6, -31000, -64, true);
        ore("default:stone_with_mese", 5832, 3, 2, -255, -64, true);
        ore("default:stone_with_mese", 2744, 5, 3, -31000, -256, true);
        ore("default:mese", 46656, 3, 2, -31000, -1024, true);
        ore("default:stone_with_gold", 3375, 3, 2, -255, -64, true);
        ore("default:stone_with_gold", 2197, 5, 3, -31000, -256, true);
        ore("default:stone_with_diamond", 4913, 4, 3, -255, -128, true);
        ore("default:stone_with_diamond", 3375, 4, 3, -31000, -256, true);
        ore("default:stone_with_copper", 1728, 4, 3, -63, -16, false);
        ore("default:stone_with_copper", 729, 5, 3, -31000, -64, true);
        platform::OreDef clay;
        clay.ore = "default:clay";
        clay.wherein = "default:sand";
        clay.cluster_scarcity = 3375;
        clay.cluster_ore_count = 64;
        clay.cluster_size = 5;
        clay.height_min = -10;
        clay.height_max = 0;
        registry.define_ore(clay);
    }
    ~GeneratingWorld() {
        scope_.reset();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::Server& server() { return *server_; }

    // Drops a chunk's blocks from memory without writing them.
    void forget(const ChunkArea& area) {
        for (const engine::BlockPos& bp : chunk_blocks(area)) {
            server_->map().clear_dirty(bp);
            server_->map().unload_block(bp);
        }
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Server> server_;
    std::unique_ptr<engine::ServerScope> scope_;
};

// A chunk never seen before for each step: rows of 256 chunks along x, side by side in z.
ChunkArea new_chunk(std::int64_t step, int y) {
    return ChunkArea::containing({static_cast<int>((step % 256) * ChunkArea::side), y,
                                  static_cast<int>((step / 256) * ChunkArea::side)});
}

// One new chunk per iteration, asked for through Map::emerge_block: the stored-block lookups,
// terrain, ores, the copy into 125 blocks and the (empty) chunk pass list.
void run_emerge(benchmark::State& state, int y) {
    GeneratingWorld world;
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = new_chunk(step++, y);
        benchmark::DoNotOptimize(world.server().map().emerge_block(chunk_blocks(area)[0]));
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

void BM_EmergeSurfaceChunkWithOres(benchmark::State& state) { run_emerge(state, 0); }
void BM_EmergeDeepChunkWithOres(benchmark::State& state) { run_emerge(state, -300); }

// Writing one freshly generated chunk (125 changed blocks) in the periodic save.
void BM_SaveGeneratedChunk(benchmark::State& state) {
    GeneratingWorld world;
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ChunkArea area = new_chunk(step++, 0);
        world.server().map().emerge_block(chunk_blocks(area)[0]);
        state.ResumeTiming();
        engine::save_changed_blocks(world.server());
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_EmergeSurfaceChunkWithOres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmergeDeepChunkWithOres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGeneratedChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresDeepChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresHighChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OresOnlyDeepChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseMap2D)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
