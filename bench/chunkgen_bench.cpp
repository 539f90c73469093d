// The whole game's chunk (terrain, ores, every chunk pass, the winter pass included, and
// light) through the emerge path, on seed 2 at ground level where land is often cold:
//  - warm: one generator making chunk after chunk;
//  - cold: the same, with the processor's caches flushed before each chunk;
//  - first chunk of a server: a server whose modules are loaded makes its first chunk (the
//    generator's start included); BM_FirstChunkOfProcess, registered first, is the same once,
//    before anything else of the process ran (run the binary afresh for each figure).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "mods/modules.hpp"

namespace {

using engine::mapgen::ChunkArea;

class GameWorld {
public:
    GameWorld() : world_(config()) { server().load_modules(); }
    engine::Server& server() { return world_.server(); }
    void forget(const ChunkArea& area) { world_.forget(area); }
    void emerge(const ChunkArea& area) {
        benchmark::DoNotOptimize(server().map().emerge_block(engine::mapgen::chunk_blocks(area)[0]));
    }

private:
    static engine::ServerConfig config() {
        engine::ServerConfig c;
        c.modules = mods::game_modules();
        c.setting_overrides = {{"fixed_map_seed", "2"}};
        return c;
    }
    bench_world::FreshWorld world_;
};

// Chunks along x at z -192..-113, where seed 2 is cold over much of the land.
ChunkArea winter_chunk(std::int64_t step) {
    return ChunkArea::containing({static_cast<int>((step % 256) * ChunkArea::side - 32), 0,
                                  static_cast<int>(-2 * ChunkArea::side + (step / 256) * ChunkArea::side)});
}

// Writes a buffer larger than the last-level cache, so that the next chunk starts cold.
class CacheFlush {
public:
    void operator()() {
        for (std::size_t i = 0; i < bytes_.size(); i += 64) bytes_[i] = static_cast<char>(bytes_[i] + 1);
        benchmark::ClobberMemory();
    }

private:
    std::vector<char> bytes_ = std::vector<char>(std::size_t{96} << 20);
};

void run_chunks(benchmark::State& state, bool cold) {
    GameWorld world;
    world.emerge(ChunkArea::containing({0, 3000, 0}));  // the generator starts
    std::unique_ptr<CacheFlush> flush = cold ? std::make_unique<CacheFlush>() : nullptr;
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = winter_chunk(step++);
        if (cold) {
            state.PauseTiming();
            (*flush)();
            state.ResumeTiming();
        }
        world.emerge(area);
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
}

void BM_WholeGameChunkWarm(benchmark::State& state) { run_chunks(state, false); }
void BM_WholeGameChunkCold(benchmark::State& state) { run_chunks(state, true); }

void BM_FirstChunkOfServer(benchmark::State& state) {
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<GameWorld>();
        const ChunkArea area = winter_chunk(step++);
        state.ResumeTiming();
        world->emerge(area);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FirstChunkOfServer)->Name("BM_FirstChunkOfProcess")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstChunkOfServer)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WholeGameChunkWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeGameChunkCold)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
