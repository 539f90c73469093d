// Server steps as a game plays them: 10 players walking over generated land with the whole game
// loaded (its periodic actions and timers), storage on, the periodic saves and unloads
// included. Each run plays 600 steps of 0.1 s and reports the median, mean, 99th percentile and
// worst step. Goals: median under 0.5 ms, 99th percentile under 5 ms, no step over 20 ms;
// with about 37,750 loaded blocks the median stays under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

constexpr int players = 10;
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

engine::ServerConfig game_config() {
    engine::ServerConfig config;
    config.modules = mods::game_modules();
    config.setting_overrides = {{"fixed_map_seed", "1"}};
    return config;
}

// `chunks_x` by `chunks_z` surface chunks generated, then the players walk across them.
void BM_WalkingPlayersStep(benchmark::State& state) {
    const int chunks_x = static_cast<int>(state.range(0)), chunks_z = static_cast<int>(state.range(1));
    std::vector<double> step_ms;
    std::size_t loaded = 0;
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
            // Spread over the area, each walking along its own heading.
            const double angle = 2 * 3.14159265358979 * i / players;
            const int x = x0 + (x1 - x0) * (1 + 2 * (i % 5)) / 10, z = z0 + (z1 - z0) * (1 + 2 * (i / 5)) / 4;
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
        state.ResumeTiming();
        for (int s = 0; s < measured_steps; ++s) {
            if (s % steps_per_leg == 0 && s > 0)
                for (int i = 0; i < players; ++i)
                    engine::actions::look_at(server, names[i], (s / steps_per_leg) % 2 ? ends_b[i] : ends_a[i]);
            const auto start = std::chrono::steady_clock::now();
            server.step(0.1);
            step_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (s % 50 == 0) loaded = std::max(loaded, server.map().loaded_blocks().size());
        }
        state.PauseTiming();
        server.shutdown();
        state.ResumeTiming();
    }
    std::vector<double> sorted = step_ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double ms : sorted) sum += ms;
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["mean_ms"] = sum / static_cast<double>(sorted.size());
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["worst_ms"] = sorted.back();
    state.counters["over_5ms"] = static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 5; }));
    state.counters["peak_loaded_blocks"] = static_cast<double>(loaded);
}
// 110 chunks: 13,750 blocks; 306 chunks: 38,250 blocks.
BENCHMARK(BM_WalkingPlayersStep)->Args({11, 10})->Args({17, 18})->Iterations(1)->Unit(benchmark::kMillisecond);

// The game's periodic rules over generated land as one step with a 2 s pass meets them (the
// leaf-decay budget set by a step just before), with no players: the steps that bound the
// walk's 99th percentile. Reports the median pass beside the mean, which takes in the
// passes where the 10 s and 20 s rules run too.
void BM_GamePeriodicPass(benchmark::State& state) {
    bench_world::FreshWorld world(game_config());
    engine::Server& server = world.server();
    server.load_modules();
    const int chunks_x = static_cast<int>(state.range(0)), chunks_z = static_cast<int>(state.range(1));
    const int x0 = chunk_low - (chunks_x / 2) * chunk_side, z0 = chunk_low - (chunks_z / 2) * chunk_side;
    server.map().emerge_area({x0, chunk_low, z0},
                             {x0 + chunks_x * chunk_side - 1, chunk_low + chunk_side - 1, z0 + chunks_z * chunk_side - 1});
    engine::run_periodic_actions(server, 20);  // builds the rules' block lists
    std::vector<double> pass_ms;
    for (auto _ : state) {
        server.step(0.1);
        const auto start = std::chrono::steady_clock::now();
        engine::run_periodic_actions(server, 2);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        pass_ms.push_back(seconds * 1000);
    }
    std::sort(pass_ms.begin(), pass_ms.end());
    state.counters["median_ms"] = pass_ms[pass_ms.size() / 2];
    state.counters["loaded_blocks"] = static_cast<double>(server.map().loaded_count());
}
BENCHMARK(BM_GamePeriodicPass)->Args({11, 10})->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
