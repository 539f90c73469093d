// Server steps as a game plays them: players walking over generated land with the whole game
// loaded (its periodic actions and timers), storage on, the periodic saves and unloads
// included. Each run plays 600 steps of 0.1 s and reports the median, mean, 99th percentile and
// worst step, how many steps took over 5 ms and over 20 ms, and the loaded blocks it really had;
// the same figures in the thread's processor time (cpu_*) tell a step's own work from the
// waits of a shared machine.
// Goals:
//   10 players, ~15k blocks: median < 0.3 ms, 99th percentile < 5 ms, worst < 20 ms
//   10 players, ~41k blocks: median < 1 ms,   99th percentile < 10 ms, worst < 20 ms
//   50 players, ~80k blocks: median < 3 ms,   99th percentile < 15 ms, worst < 40 ms
// and the last walk again with 200 players (median and worst shown).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/world_step.hpp"
#include "mods/modules.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

using bench_world::game_config;
using bench_world::thread_cpu_ms;

constexpr int warm_up_steps = 20;
constexpr int measured_steps = 600;
constexpr int steps_per_leg = 150;  // a player turns around every 15 s
constexpr int chunk_side = 80, chunk_low = -32;

double stand_height(engine::Server& server, int x, int z) {
    for (int y = chunk_low + chunk_side - 1; y >= chunk_low; --y) {
        const auto id = server.map().content_at({x, y, z});
        if (id != engine::content_ignore && server.registry().node_def(id).walkable) return y + 0.5;
    }
    return chunk_low + chunk_side;  // nothing to stand on: falls to the bottom
}

// `players` walkers on `chunks_x` by `chunks_z` surface chunks generated before, spread over
// them in a grid of about 5 by 2 cells, each walking along its own heading.
void BM_WalkingPlayersStep(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int chunks_x = static_cast<int>(state.range(1)), chunks_z = static_cast<int>(state.range(2));
    const int rows = std::max(1, static_cast<int>(std::lround(std::sqrt(players / 2.5))));
    const int cols = (players + rows - 1) / rows;
    std::vector<double> step_ms, step_cpu_ms;
    std::size_t loaded_first = 0, loaded_peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_world::FreshWorld world(game_config());
        engine::Server& server = world.server();
        server.load_modules();
        const int x0 = chunk_low - (chunks_x / 2) * chunk_side, z0 = chunk_low - (chunks_z / 2) * chunk_side;
        const int x1 = x0 + chunks_x * chunk_side - 1, z1 = z0 + chunks_z * chunk_side - 1;
        server.map().emerge_area({x0, chunk_low, z0}, {x1, chunk_low + chunk_side - 1, z1});
        std::vector<std::string> names;
        std::vector<platform::Position> ends_a, ends_b;
        for (int i = 0; i < players; ++i) {
            names.push_back("walker" + std::to_string(i));
            engine::actions::join(server, names.back());
            const double angle = 2 * 3.14159265358979 * i / players;
            const int x = x0 + (x1 - x0) * (1 + 2 * (i % cols)) / (2 * cols);
            const int z = z0 + (z1 - z0) * (1 + 2 * (i / cols)) / (2 * rows);
            const platform::Position feet{double(x), stand_height(server, x, z), double(z)};
            engine::actions::move_to(server, names.back(), feet);
            ends_a.push_back(feet + platform::Position{300 * std::cos(angle), 0, 300 * std::sin(angle)});
            ends_b.push_back(feet - platform::Position{300 * std::cos(angle), 0, 300 * std::sin(angle)});
            engine::actions::look_at(server, names.back(), ends_a.back());
            platform::ControlState keys;
            keys.up = true;
            keys.jump = true;
            engine::actions::set_keys(server, names.back(), keys);
        }
        for (int i = 0; i < warm_up_steps; ++i) server.step(0.1);
        step_ms.clear();
        step_cpu_ms.clear();
        loaded_first = server.map().loaded_count();
        loaded_peak = loaded_first;
        state.ResumeTiming();
        for (int s = 0; s < measured_steps; ++s) {
            if (s % steps_per_leg == 0 && s > 0)
                for (int i = 0; i < players; ++i)
                    engine::actions::look_at(server, names[i], (s / steps_per_leg) % 2 ? ends_b[i] : ends_a[i]);
            const double cpu_start = thread_cpu_ms();
            const auto start = std::chrono::steady_clock::now();
            server.step(0.1);
            step_ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            step_cpu_ms.push_back(thread_cpu_ms() - cpu_start);
            loaded_peak = std::max(loaded_peak, server.map().loaded_count());
        }
        state.PauseTiming();
        server.shutdown();
        state.ResumeTiming();
    }
    std::vector<double> sorted = step_ms, sorted_cpu = step_cpu_ms;
    std::sort(sorted.begin(), sorted.end());
    std::sort(sorted_cpu.begin(), sorted_cpu.end());
    double sum = 0;
    for (double ms : sorted) sum += ms;
    const auto over = [&](double limit) {
        return static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [&](double ms) { return ms > limit; }));
    };
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["mean_ms"] = sum / static_cast<double>(sorted.size());
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["worst_ms"] = sorted.back();
    state.counters["over_5ms"] = over(5);
    state.counters["over_20ms"] = over(20);
    state.counters["cpu_median_ms"] = sorted_cpu[sorted_cpu.size() / 2];
    state.counters["cpu_p99_ms"] = sorted_cpu[sorted_cpu.size() * 99 / 100];
    state.counters["cpu_worst_ms"] = sorted_cpu.back();
    state.counters["loaded_first"] = static_cast<double>(loaded_first);
    state.counters["loaded_peak"] = static_cast<double>(loaded_peak);
}
// Players, chunks along x, chunks along z: 110 chunks are 13,750 blocks before the walk,
// 306 chunks 38,250, 625 chunks 78,125.
BENCHMARK(BM_WalkingPlayersStep)
    ->ArgNames({"players", "cx", "cz"})
    ->Args({10, 11, 10})
    ->Args({10, 17, 18})
    ->Args({50, 25, 25})
    ->Args({200, 25, 25})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
