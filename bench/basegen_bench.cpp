// The base game's map generation: one new 80x80x80 chunk through the server's emerge path with
// the game's passes (papyrus, cacti, grass, cat-shaped structures, flowers) and without them,
// and the passes alone on freshly generated terrain.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/fresh_world.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/terrain.hpp"
#include "mods/modules.hpp"
#include "platform/voxel_world.hpp"

namespace {

using engine::mapgen::ChunkArea;

constexpr const char* world_seed = "1";

// A server with the whole game loaded on a fresh world directory.
class GameWorld {
public:
    explicit GameWorld(bool with_passes) : world_(game_config()) {
        server().load_modules();
        passes_ = server().hooks().chunk_generated;
        if (!with_passes) server().hooks().chunk_generated = {};
    }

    engine::Server& server() { return world_.server(); }

    // The game's chunk passes, in the order the generator runs them.
    void run_passes(const ChunkArea& area) {
        const auto corner = [](engine::mapgen::NodePos p) {
            return platform::Position{double(p.x), double(p.y), double(p.z)};
        };
        const std::uint64_t seed = engine::mapgen::chunk_seed(server().world_state().seed, area.min());
        for (std::size_t i = 0; i < passes_.size(); ++i) passes_[i](corner(area.min()), corner(area.max()), seed);
    }

    std::size_t pass_count() const { return passes_.size(); }

    void forget(const ChunkArea& area) { world_.forget(area); }

private:
    static engine::ServerConfig game_config() {
        engine::ServerConfig config;
        config.modules = mods::game_modules();
        // The base figure: the winter package's pass is measured in snowgen_bench.
        std::erase_if(config.modules, [](const engine::ModuleEntry& m) { return m.name == "snow"; });
        config.setting_overrides = {{"fixed_map_seed", world_seed}};
        return config;
    }

    bench_world::FreshWorld world_;
    decltype(engine::Hooks::chunk_generated) passes_;
};

using bench_world::new_chunk;

void run_emerge(benchmark::State& state, int y, bool with_passes) {
    GameWorld world(with_passes);
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = new_chunk(step++, y);
        benchmark::DoNotOptimize(world.server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]));
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
}

// Terrain and ore scatters only: the engine's figure for the game's terrain.
void BM_SurfaceChunkBareTerrain(benchmark::State& state) { run_emerge(state, 0, false); }
// Terrain, ores, the base pass and the flower pass.
void BM_SurfaceChunkWithBasePasses(benchmark::State& state) { run_emerge(state, 0, true); }
void BM_DeepChunkBareTerrain(benchmark::State& state) { run_emerge(state, -100, false); }
void BM_DeepChunkWithBasePasses(benchmark::State& state) { run_emerge(state, -100, true); }

// The game's passes alone, each run on a chunk of fresh terrain.
void run_passes_only(benchmark::State& state, int y) {
    GameWorld world(false);
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ChunkArea area = new_chunk(step++, y);
        world.server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]);
        state.ResumeTiming();
        world.run_passes(area);
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
    state.counters["passes"] = static_cast<double>(world.pass_count());
}

void BM_SurfaceChunkPassesOnly(benchmark::State& state) { run_passes_only(state, 0); }

// The passes on one chunk of seed 1 where grassland, desert and water meet (papyrus, grass,
// dry shrubs and flowers grow there): its terrain is made again before each run.
void BM_PlantRichChunkPassesOnly(benchmark::State& state) {
    GameWorld world(false);
    const ChunkArea area = ChunkArea::containing({-3 * ChunkArea::side, 0, ChunkArea::side});
    for (auto _ : state) {
        state.PauseTiming();
        world.forget(area);
        world.server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]);
        engine::settle_light(world.server());  // as the generator does before the passes
        state.ResumeTiming();
        world.run_passes(area);
    }
    const auto corner = [](engine::mapgen::NodePos p) {
        return platform::Position{double(p.x), double(p.y), double(p.z)};
    };
    state.counters["plants"] = static_cast<double>(
        platform::find_nodes_in_box(corner(area.min()), corner(area.max()),
                                    {"default:papyrus", "default:cactus", "default:dry_shrub", "group:flora"})
            .size());
}

void BM_DeepChunkPassesOnly(benchmark::State& state) { run_passes_only(state, -100); }

// The passes take a small share of each iteration's untimed chunk generation; a fixed count
// keeps the run short.
constexpr int passes_only_runs = 400;

}  // namespace

BENCHMARK(BM_SurfaceChunkBareTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceChunkWithBasePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceChunkPassesOnly)->Unit(benchmark::kMillisecond)->Iterations(passes_only_runs);
BENCHMARK(BM_PlantRichChunkPassesOnly)->Unit(benchmark::kMillisecond)->Iterations(passes_only_runs);
BENCHMARK(BM_DeepChunkBareTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepChunkWithBasePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepChunkPassesOnly)->Unit(benchmark::kMillisecond)->Iterations(passes_only_runs);

BENCHMARK_MAIN();
