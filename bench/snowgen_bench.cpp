// The snow-biome pass on 80x80x80 chunks: a new chunk through the emerge path with the base
// passes only and with the snow-biome pass after them, and the snow-biome pass alone on a
// cold chunk whose terrain is made again before each run.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/fresh_world.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/terrain.hpp"
#include "mods/modules.hpp"

namespace {

using engine::mapgen::ChunkArea;

// Seed 2 is cold over most of the chunk at x 208..287, z -192..-113.
constexpr const char* world_seed = "2";

class WinterWorld {
public:
    explicit WinterWorld(bool with_snow) : world_(config(with_snow)) {
        server().load_modules();
        // The generator starts (and the snow pass registers) on the first chunk.
        server().map().emerge_block(engine::mapgen::chunk_blocks(ChunkArea::containing({0, 3000, 0}))[0]);
    }
    engine::Server& server() { return world_.server(); }
    void forget(const ChunkArea& area) { world_.forget(area); }

private:
    static engine::ServerConfig config(bool with_snow) {
        engine::ServerConfig c;
        c.modules = mods::game_modules();
        if (!with_snow) std::erase_if(c.modules, [](const engine::ModuleEntry& m) { return m.name == "snow"; });
        c.setting_overrides = {{"fixed_map_seed", world_seed}};
        return c;
    }
    bench_world::FreshWorld world_;
};

void run_emerge(benchmark::State& state, bool with_snow) {
    WinterWorld world(with_snow);
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = bench_world::new_chunk(step++, 0);
        benchmark::DoNotOptimize(world.server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]));
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
}

void BM_SurfaceChunkBasePasses(benchmark::State& state) { run_emerge(state, false); }
void BM_SurfaceChunkWithSnowPass(benchmark::State& state) { run_emerge(state, true); }

void BM_ColdChunkSnowPassOnly(benchmark::State& state) {
    WinterWorld world(true);
    auto& hooks = world.server().hooks().chunk_generated;
    const auto snow_pass = hooks[hooks.size() - 1];  // registered last, at generator start
    decltype(engine::Hooks::chunk_generated) base;
    for (std::size_t i = 0; i + 1 < hooks.size(); ++i) base.add(hooks[i]);
    hooks = base;
    const ChunkArea area = ChunkArea::containing({3 * ChunkArea::side, 0, -2 * ChunkArea::side});
    const auto corner = [](engine::mapgen::NodePos p) {
        return platform::Position{double(p.x), double(p.y), double(p.z)};
    };
    const std::uint64_t seed = engine::mapgen::chunk_seed(world.server().world_state().seed, area.min());
    for (auto _ : state) {
        state.PauseTiming();
        world.forget(area);
        world.server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]);
        engine::settle_light(world.server());
        state.ResumeTiming();
        snow_pass(corner(area.min()), corner(area.max()), seed);
    }
}

}  // namespace

BENCHMARK(BM_SurfaceChunkBasePasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceChunkWithSnowPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdChunkSnowPassOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
