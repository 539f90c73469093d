// The periodic save as the steps after a save start run it: one batch of changed blocks of a
// generated area (the whole game loaded) written per step, batch after batch, so that the
// database's own upkeep (journal growth, checkpoints) falls into the figures as it does in play.
// Reports the mean and the worst batch; goal: no step's batch over 1.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/block_codec.hpp"
#include "engine/map/block_pos.hpp"
#include "engine/world/world_saver.hpp"
#include "mods/modules.hpp"

namespace {

using bench_world::game_config;

constexpr int chunk_side = 80, chunk_low = -32;

// 4 x 4 surface chunks (2,000 blocks), stored once; then each iteration marks the next
// `range(0)` blocks changed and writes them as one step's share of the periodic save.
void BM_PeriodicSaveBatch(benchmark::State& state) {
    const auto per_batch = static_cast<std::size_t>(state.range(0));
    bench_world::FreshWorld world(game_config());
    engine::Server& server = world.server();
    server.load_modules();
    const int x0 = chunk_low - 2 * chunk_side, z0 = chunk_low - 2 * chunk_side;
    server.map().emerge_area({x0, chunk_low, z0},
                             {x0 + 4 * chunk_side - 1, chunk_low + chunk_side - 1, z0 + 4 * chunk_side - 1});
    engine::save_changed_blocks(server);
    const std::vector<engine::BlockPos> blocks = server.map().loaded_blocks();
    std::vector<engine::BlockPos> batch;
    std::vector<double> batch_ms;
    std::size_t next = 0;
    for (auto _ : state) {
        batch.clear();
        for (std::size_t i = 0; i < per_batch; ++i, next = (next + 1) % blocks.size()) {
            batch.push_back(blocks[next]);
            server.map().mark_dirty(engine::block_origin(blocks[next]));
        }
        std::sort(batch.begin(), batch.end());
        const auto start = std::chrono::steady_clock::now();
        engine::save_blocks_still_changed(server, batch);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        batch_ms.push_back(seconds * 1000);
    }
    std::sort(batch_ms.begin(), batch_ms.end());
    state.counters["worst_ms"] = batch_ms.back();
    state.counters["p99_ms"] = batch_ms[batch_ms.size() * 99 / 100];
    double total_ms = 0;
    for (double ms : batch_ms) total_ms += ms;
    state.counters["us_per_block"] = total_ms * 1000 / static_cast<double>(batch_ms.size() * per_batch);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(per_batch));
}
// Encoding the generated blocks one after the other, as a save does (most of them out of cache).
void BM_EncodeGeneratedBlocks(benchmark::State& state) {
    bench_world::FreshWorld world(game_config());
    engine::Server& server = world.server();
    server.load_modules();
    const int x0 = chunk_low - 2 * chunk_side, z0 = chunk_low - 2 * chunk_side;
    server.map().emerge_area({x0, chunk_low, z0},
                             {x0 + 4 * chunk_side - 1, chunk_low + chunk_side - 1, z0 + 4 * chunk_side - 1});
    const std::vector<engine::BlockPos> blocks = server.map().loaded_blocks();
    std::size_t next = 0, bytes = 0;
    for (auto _ : state) {
        const std::string data = engine::encode_block(*server.map().block(blocks[next]), server.registry());
        bytes += data.size();
        next = (next + 1) % blocks.size();
    }
    state.counters["bytes_per_block"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EncodeGeneratedBlocks)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PeriodicSaveBatch)->Arg(64)->Arg(369)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
