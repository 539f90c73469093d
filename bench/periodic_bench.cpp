// One periodic-action run over 100 loaded blocks of which three hold the rule's nodes, as the
// world's slow rules meet it: most of the loaded map is stone and air the rule never names.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/world_step.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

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
    PeriodicWorld world({"group:sapling"}, state.range(0) ? std::vector<std::string>{"bench:soil"}
                                                          : std::vector<std::string>{});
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

} // namespace

BENCHMARK_MAIN();
