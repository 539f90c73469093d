// Periodic-action runs: over 100 loaded blocks of which three hold the rule's nodes, as the
// world's slow rules meet it (most of the loaded map is stone and air the rule never names),
// and the whole game's rules over generated land beside the floor of their work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/node_name_resolver.hpp"
#include "engine/world/world_step.hpp"
#include "mods/default/default.hpp"
#include "mods/modules.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

using bench_world::game_config;
using bench_world::thread_cpu_ms;

constexpr int blocks_x = 5, blocks_y = 4, blocks_z = 5;  // 100 blocks
constexpr int nodes_per_holding_block = 40;

struct PeriodicWorld {
    // `sapling_name` names the acted-on node type.
    PeriodicWorld(std::vector<std::string> names, std::vector<std::string> neighbors,
                  const std::string& sapling_name = "bench:sapling")
        : server(config()), scope(server) {
        platform::define_node("bench:stone", {});
        platform::NodeDef sapling;
        sapling.groups = {{"sapling", 1}};
        platform::define_node(sapling_name, sapling);
        platform::define_node("bench:soil", {});
        auto& map = server.map();
        const auto stone = platform::node_content_id("bench:stone");
        for (int z = 0; z < blocks_z; ++z)
            for (int y = 0; y < blocks_y; ++y)
                for (int x = 0; x < blocks_x; ++x) {
                    auto& block = map.create_block({x, y, z});
                    // The lower half of every block is stone, the upper half air.
                    for (int i = 0; i < engine::block_volume / 2; ++i) block.content[i] = stone;
                }
        // Three blocks hold saplings standing on soil.
        for (const engine::BlockPos bp : {engine::BlockPos{0, 0, 0}, {2, 1, 3}, {4, 3, 4}}) {
            const auto origin = engine::block_origin(bp);
            for (int n = 0; n < nodes_per_holding_block; ++n) {
                const double x = origin.x + n % 16, z = origin.z + n / 16 * 2, y = origin.y + 8;
                platform::write_node({x, y - 1, z}, {"bench:soil"});
                platform::write_node({x, y, z}, {sapling_name});
            }
        }
        platform::PeriodicNodeAction rule;
        rule.node_names = std::move(names);
        rule.neighbors = std::move(neighbors);
        rule.interval = 1;
        rule.chance = 1;
        rule.action = [this](const platform::Position&, const platform::NodeRecord&, int, int) { ++acted; };
        platform::add_periodic_node_action(rule);
        engine::run_periodic_actions(server, 1);  // builds the rule's sets and the block summaries
    }
    static engine::ServerConfig config() {
        engine::ServerConfig c;
        c.world_dir = std::filesystem::temp_directory_path() / "frostvale-bench-periodic";
        c.storage = false;
        return c;
    }
    engine::Server server;
    engine::ServerScope scope;
    long acted = 0;
};

void BM_PeriodicRunFewHoldingBlocks(benchmark::State& state) {
    PeriodicWorld world({"group:sapling"},
                        state.range(0) ? std::vector<std::string>{"bench:soil"} : std::vector<std::string>{});
    for (auto _ : state) engine::run_periodic_actions(world.server, 1);
    state.counters["acted_per_run"] = benchmark::Counter(static_cast<double>(world.acted) / (state.iterations() + 1));
}
BENCHMARK(BM_PeriodicRunFewHoldingBlocks)->ArgName("neighbors")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// As above, the acted-on type's name longer than a string's inline buffer.
void BM_PeriodicRunLongNodeName(benchmark::State& state) {
    PeriodicWorld world({"group:sapling"}, {}, "bench:sapling_with_a_long_name");
    for (auto _ : state) engine::run_periodic_actions(world.server, 1);
    state.counters["acted_per_run"] = benchmark::Counter(static_cast<double>(world.acted) / (state.iterations() + 1));
}
BENCHMARK(BM_PeriodicRunLongNodeName)->Unit(benchmark::kMicrosecond);

// A rule whose nodes no loaded block holds: only the block summaries are looked at.
void BM_PeriodicRunNoHoldingBlocks(benchmark::State& state) {
    PeriodicWorld world({"bench:absent"}, {});
    for (auto _ : state) engine::run_periodic_actions(world.server, 1);
}
BENCHMARK(BM_PeriodicRunNoHoldingBlocks)->Unit(benchmark::kMicrosecond);

// The same run when a node changes in every block between runs, so each summary is rebuilt.
void BM_PeriodicRunAfterEditsEverywhere(benchmark::State& state) {
    PeriodicWorld world({"group:sapling"}, {});
    const auto air = platform::node_content_id("air");
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto bp : world.server.map().loaded_blocks())
            world.server.map().set_cell(engine::block_origin(bp) + engine::NodePos{15, 15, 15}, {air, 0, 0});
        state.ResumeTiming();
        engine::run_periodic_actions(world.server, 1);
    }
}
BENCHMARK(BM_PeriodicRunAfterEditsEverywhere)->Unit(benchmark::kMicrosecond);

// The game's rules over generated land with no players. One iteration plays a window of 20 s
// in steps of 0.1 s (each with the leaf-decay budget a step sets) and sums the time of the
// periodic runs; then, for the floor, it draws the nodes one pass of each rule would choose
// (same node sets, neighbour test and chance) and times reading each and calling its action,
// scaled to the passes the window holds, with the searches the runs really spent. Reported
// per 2 s: the runs' work (pass_ms), the floor (floor_ms) and the slowest single step (in
// wall time and in the thread's processor time).
constexpr int chunk_side = 80, chunk_low = -32;
constexpr double window_s = 20, step_s = 0.1;
constexpr int leaf_searches_per_step = 500;

bool has_neighbor_in(engine::Map& map, engine::NodePos p, const engine::ContentIdSet& set) {
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx | dy | dz) == 0) continue;
                const auto id = map.content_at(p + engine::NodePos{dx, dy, dz});
                if (id != engine::content_ignore && set.contains(id)) return true;
            }
    return false;
}

// Per rule, the positions one pass would act on, drawn with the bench's own random source.
std::vector<std::vector<platform::Position>> draw_chosen(engine::Server& server, std::mt19937_64& random) {
    engine::NodeNameResolver resolver(server.registry());
    const auto& defs = server.registry().periodic_actions();
    std::vector<std::vector<platform::Position>> chosen(defs.size());
    const auto loaded = server.map().loaded_in_order();
    for (std::size_t r = 0; r < defs.size(); ++r) {
        const engine::ContentIdSet nodes = resolver.resolve(defs[r].node_names);
        const engine::ContentIdSet neighbors = resolver.resolve(defs[r].neighbors);
        std::bernoulli_distribution pick(1.0 / std::max(1, defs[r].chance));
        for (const auto& [bp, block] : loaded) {
            const engine::NodePos origin = engine::block_origin(bp);
            for (int i = 0; i < engine::block_volume; ++i) {
                if (!nodes.contains(block->content[i]) || !pick(random)) continue;
                const engine::NodePos p = origin + engine::offset_of_index(i);
                if (!defs[r].neighbors.empty() && !has_neighbor_in(server.map(), p, neighbors)) continue;
                chosen[r].push_back(engine::to_position(p));
            }
        }
    }
    return chosen;
}

void BM_GamePeriodicWork(benchmark::State& state) {
    bench_world::FreshWorld world(game_config());
    engine::Server& server = world.server();
    server.load_modules();
    const int chunks_x = static_cast<int>(state.range(0)), chunks_z = static_cast<int>(state.range(1));
    const int x0 = chunk_low - (chunks_x / 2) * chunk_side, z0 = chunk_low - (chunks_z / 2) * chunk_side;
    server.map().emerge_area({x0, chunk_low, z0}, {x0 + chunks_x * chunk_side - 1, chunk_low + chunk_side - 1,
                                                   z0 + chunks_z * chunk_side - 1});
    auto& budget = mods::default_().leafdecay_trunk_find_allow_accumulator;
    std::mt19937_64 random(11);
    draw_chosen(server, random);                     // interns what the draw's name lists name, once
    engine::run_periodic_actions(server, window_s);  // builds the rules' block lists
    std::vector<double> pass_ms, floor_ms, worst_ms, worst_cpu_ms;
    std::vector<std::vector<double>> rule_floor_ms(server.registry().periodic_actions().size());
    const int steps = static_cast<int>(window_s / step_s + 0.5);
    for (auto _ : state) {
        double runs = 0, worst = 0, worst_cpu = 0;
        long searches = 0;
        for (int s = 0; s < steps; ++s) {
            budget = leaf_searches_per_step;
            const double cpu_start = thread_cpu_ms();
            const auto start = std::chrono::steady_clock::now();
            engine::run_periodic_actions(server, step_s);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst_cpu = std::max(worst_cpu, thread_cpu_ms() - cpu_start);
            runs += ms;
            worst = std::max(worst, ms);
            searches += leaf_searches_per_step - budget;
        }
        state.PauseTiming();
        const auto chosen = draw_chosen(server, random);
        double floor = 0;
        for (std::size_t r = 0; r < chosen.size(); ++r) {
            const auto& def = server.registry().periodic_actions()[r];
            const auto action = def.action;
            const double passes = window_s / def.interval;
            budget = static_cast<int>(static_cast<double>(searches) / passes + 0.5);
            const auto start = std::chrono::steady_clock::now();
            for (const platform::Position& p : chosen[r]) action(p, platform::read_node(p), 0, 0);
            const double ms =
                passes * std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            floor += ms;
            rule_floor_ms[r].push_back(ms * 2 / window_s);
        }
        // The floor's actions changed the map: a step of almost no time takes the changes
        // into the rules' block lists before the next window.
        engine::run_periodic_actions(server, 1e-6);
        state.ResumeTiming();
        pass_ms.push_back(runs * 2 / window_s);
        floor_ms.push_back(floor * 2 / window_s);
        worst_ms.push_back(worst);
        worst_cpu_ms.push_back(worst_cpu);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["pass_ms"] = median(pass_ms);
    state.counters["floor_ms"] = median(floor_ms);
    state.counters["pass_per_floor"] = median(pass_ms) / median(floor_ms);
    state.counters["worst_step_ms"] = *std::max_element(worst_ms.begin(), worst_ms.end());
    state.counters["worst_step_cpu_ms"] = *std::max_element(worst_cpu_ms.begin(), worst_cpu_ms.end());
    state.counters["loaded_blocks"] = static_cast<double>(server.map().loaded_count());
    // The rules that make up most of the floor, by their first node name.
    for (std::size_t r = 0; r < rule_floor_ms.size(); ++r)
        if (const double ms = median(rule_floor_ms[r]); ms > 0.5)
            state.counters["floor_ms " + server.registry().periodic_actions()[r].node_names.front()] = ms;
}
BENCHMARK(BM_GamePeriodicWork)->Args({11, 10})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
