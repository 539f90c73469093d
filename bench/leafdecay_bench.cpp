// A leaf-decay step over a forest: some 400 grown trees on 96 x 96 nodes, every leaf that
// borders air acted on once (the rule's one-in-five chance left out, so this is the busiest
// step the rule can meet). With a warm trunk cache each leaf costs two node reads; with a
// cold one the step's budget of searches (500 for a 0.1 s step) is spent and the rest wait.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/world_step.hpp"
#include "mods/default/default.hpp"
#include "platform/voxel_world.hpp"

namespace {

using platform::Position;

constexpr int blocks_x = 6, blocks_z = 6;  // 96 x 96 nodes
constexpr int block_y = 12;                // y 192..223, above any terrain
constexpr int ground_y = 194;
constexpr int tree_spacing = 5;
constexpr double step_length = 0.1;

struct Forest {
    Forest() : server(config()), scope(server) {
        server.log().remove_sink(engine::Log::stderr_sink);
        server.seed_random(7);
        server.load_modules();
        for (int z = 0; z < blocks_z; ++z)
            for (int y = block_y; y <= block_y + 1; ++y)
                for (int x = 0; x < blocks_x; ++x) server.map().create_block({x, y, z});
        const auto& sapling_rule = rule("default:sapling");
        for (int x = 3; x < blocks_x * 16 - 3; x += tree_spacing)
            for (int z = 3; z < blocks_z * 16 - 3; z += tree_spacing) {
                const Position foot{double(x), ground_y + 1.0, double(z)};
                platform::write_node({foot.x, foot.y - 1, foot.z}, {"default:dirt"});
                platform::write_node(foot, {"default:sapling"});
                sapling_rule.action(foot, platform::read_node(foot), 0, 0);
                ++trees;
            }
        // Stone under the forest, so that only the leaves have a rule to follow.
        for (const Position& p : platform::find_nodes_in_box({0, ground_y, 0}, {95, ground_y, 95}, {"default:dirt"}))
            platform::write_node(p, {"default:stone"});
        exposed = exposed_leaves();
        leaf_decay = &rule("group:leafdecay");
    }

    static engine::ServerConfig config() {
        engine::ServerConfig c;
        c.world_dir = std::filesystem::temp_directory_path() / "frostvale-bench-leafdecay";
        c.storage = false;
        c.modules = {{"default", {}, mods::load_default}};
        return c;
    }

    const platform::PeriodicNodeAction& rule(const std::string& node) {
        for (const auto& r : server.registry().periodic_actions())
            if (r.node_names.front() == node) return r;
        throw std::runtime_error("no rule for " + node);
    }

    // The leaves that the rule's neighbour test admits: one of the 26 around is air.
    std::vector<Position> exposed_leaves() {
        std::vector<Position> out;
        for (const Position& p :
             platform::find_nodes_in_box({0, ground_y, 0}, {95, ground_y + 20, 95}, {"group:leafdecay"})) {
            bool open = false;
            for (int dx = -1; dx <= 1 && !open; ++dx)
                for (int dy = -1; dy <= 1 && !open; ++dy)
                    for (int dz = -1; dz <= 1 && !open; ++dz)
                        open = platform::read_node({p.x + dx, p.y + dy, p.z + dz}).name == "air";
            if (open) out.push_back(p);
        }
        return out;
    }

    // One step: the budget handler, then the action on every exposed leaf.
    void decay_step() {
        mods::default_().leafdecay_trunk_find_allow_accumulator = static_cast<int>(step_length * 5000);
        for (const Position& p : exposed) leaf_decay->action(p, platform::read_node(p), 0, 0);
    }

    engine::Server server;
    engine::ServerScope scope;
    int trees = 0;
    std::vector<Position> exposed;
    const platform::PeriodicNodeAction* leaf_decay = nullptr;
};

void report(benchmark::State& state, const Forest& forest) {
    state.counters["trees"] = forest.trees;
    state.counters["leaves_acted_on"] = static_cast<double>(forest.exposed.size());
    state.counters["per_leaf"] = benchmark::Counter(static_cast<double>(state.iterations() * forest.exposed.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LeafDecayStepWarmCache(benchmark::State& state) {
    Forest forest;
    while (!forest.exposed.empty() && mods::default_().leafdecay_trunk_cache.size() < forest.exposed.size())
        forest.decay_step();  // fills the cache 500 searches at a time
    for (auto _ : state) forest.decay_step();
    report(state, forest);
}
BENCHMARK(BM_LeafDecayStepWarmCache)->Unit(benchmark::kMicrosecond);

void BM_LeafDecayStepColdCache(benchmark::State& state) {
    Forest forest;
    for (auto _ : state) {
        mods::default_().leafdecay_trunk_cache.clear();
        forest.decay_step();
    }
    report(state, forest);
}
BENCHMARK(BM_LeafDecayStepColdCache)->Unit(benchmark::kMicrosecond);

// The engine's runs of the periodic rules over the forest's 72 loaded blocks for one 2 s
// interval in steps of 0.1 s, once the leaves have found their trunks: the neighbour test, the
// one-in-five draw and the actions. Beside it the floor: the action alone on a fifth of the
// exposed leaves drawn at random, with the searches of the interval's steps.
void BM_LeafDecayPeriodicPass(benchmark::State& state) {
    Forest forest;
    while (!forest.exposed.empty() && mods::default_().leafdecay_trunk_cache.size() < forest.exposed.size())
        forest.decay_step();
    constexpr int steps = 20;
    for (auto _ : state)
        for (int s = 0; s < steps; ++s) {
            mods::default_().leafdecay_trunk_find_allow_accumulator = static_cast<int>(step_length * 5000);
            engine::run_periodic_actions(forest.server, step_length);
        }
    report(state, forest);
    std::mt19937_64 random(3);
    std::bernoulli_distribution pick(0.2);
    constexpr int floor_runs = 20;
    double floor_us = 0;
    for (int run = 0; run < floor_runs; ++run) {
        std::vector<Position> chosen;
        for (const Position& p : forest.exposed)
            if (pick(random)) chosen.push_back(p);
        mods::default_().leafdecay_trunk_find_allow_accumulator = static_cast<int>(steps * step_length * 5000);
        const auto start = std::chrono::steady_clock::now();
        for (const Position& p : chosen) forest.leaf_decay->action(p, platform::read_node(p), 0, 0);
        floor_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["floor_us"] = floor_us / floor_runs;
}
BENCHMARK(BM_LeafDecayPeriodicPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
