// Signal walks within one step: a straight line of flat wires with a source at one end switched
// on and switched off, its search for another source and its walk together (goal: each under
// 3 ms for 3000 wires), and grids of 64 x 64 and 100 x 100 wires switched on and off.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

using platform::Position;

struct CircuitWorld {
    CircuitWorld() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-circuit-bench";
        config.storage = false;
        config.modules = {{"default", {}, mods::load_default}, {"duvidiz", {}, mods::load_duvidiz}};
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        server->load_modules();
        for (int i = 0; i < 2; ++i) {
            mods::zintra::Receptor r;
            r.state = i ? "on" : "off";
            mods::zintra::define_circuit_node(i ? "bench:source_on" : "bench:source_off", {}, {r, {}, {}});
        }
        while (mods::zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) server->step(0.1);
    }
    void load(int bx0, int bx1, int bz0, int bz1) {
        for (int bx = bx0; bx <= bx1; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = bz0; bz <= bz1; ++bz) server->map().create_block({bx, by, bz});
    }
    // Switches the source and runs the step that carries the change.
    void set_source(const Position& at, bool on) {
        platform::swap_node_keep_meta(at, {on ? "bench:source_on" : "bench:source_off"});
        on ? mods::zintra::receptor_on(at) : mods::zintra::receptor_off(at);
    }
    void step() { server->step(0.1); }
    bool lit(const Position& at) { return platform::read_node(at).name.ends_with("_on"); }

    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

// Sets every wire of the list to its off or on twin, and the source to match.
void set_all(const std::vector<Position>& wires, const char* shape, bool on) {
    const std::string name = std::string("duvidiz:wire_") + shape + (on ? "_on" : "_off");
    for (const auto& p : wires) platform::swap_node_keep_meta(p, {name});
}

// Arguments: the line's length, and 1 to time switching on, 0 to time switching off.
void BM_WireLine(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const bool timed_on = state.range(1) != 0;
    CircuitWorld w;
    w.load(-1, length / 16 + 1, -1, 0);
    std::vector<Position> wires;
    for (int x = 1; x <= length; ++x) wires.push_back({double(x), 0, 0});
    set_all(wires, "10100000", false);
    const Position source{0, 0, 0};
    platform::write_node(source, {"bench:source_off"});
    for (auto _ : state) {
        state.PauseTiming();
        set_all(wires, "10100000", !timed_on);
        platform::swap_node_keep_meta(source, {timed_on ? "bench:source_off" : "bench:source_on"});
        w.set_source(source, timed_on);
        state.ResumeTiming();
        w.step();
        state.PauseTiming();
        if (w.lit({2, 0, 0}) != timed_on || w.lit({double(length), 0, 0}) != timed_on) {
            state.SkipWithError("the line did not switch");
            break;
        }
        w.step();  // the far end's actions
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WireLine)
    ->Args({2998, 1})
    ->Args({2998, 0})
    ->Args({3000, 1})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond);

// Arguments: the grid's side, and 1 to time switching on, 0 to time switching off.
void BM_WireGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const bool timed_on = state.range(1) != 0;
    CircuitWorld w;
    w.load(-1, side / 16 + 1, -1, side / 16 + 1);
    std::vector<Position> wires;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) wires.push_back({double(x), 0, double(z)});
    const Position source{-1, 0, 0};
    platform::write_node(source, {"bench:source_off"});
    for (auto _ : state) {
        state.PauseTiming();
        set_all(wires, "11110000", !timed_on);
        platform::swap_node_keep_meta(source, {timed_on ? "bench:source_off" : "bench:source_on"});
        w.set_source(source, timed_on);
        state.ResumeTiming();
        w.step();
        state.PauseTiming();
        if (w.lit({double(side - 1), 0, double(side - 1)}) != timed_on) {
            state.SkipWithError("the grid did not switch");
            break;
        }
        w.step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WireGrid)->Args({64, 1})->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
