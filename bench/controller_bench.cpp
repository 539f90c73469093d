// The programmable controller's runs: a small program that sets two ports and updates its
// memory, from a fresh state with its environment to the values taken out of it; a hostile
// program stopped by its instruction budget; and 100 controllers of hostile programs reached by
// a signal at once, with the worst server step until all their runs are over (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/legacy.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace {

using mods::ridivozadudor::RunInput;
using platform::Value;

RunInput input(const char* code) {
    RunInput in;
    in.code = code;
    in.mem = Value::table();
    in.mem.set("count", 41);
    in.event = Value::table();
    in.event.set("type", "on");
    in.heat = 1;
    in.heat_max = 20;
    return in;
}

void BM_SmallControllerRun(benchmark::State& state) {
    const RunInput in = input("port.a = true port.c = not pin.b mem.count = (mem.count or 0) + 1");
    for (auto _ : state) {
        auto out = mods::ridivozadudor::run_program(in);
        benchmark::DoNotOptimize(out);
        if (out.error) state.SkipWithError(out.error->c_str());
    }
}
BENCHMARK(BM_SmallControllerRun)->Unit(benchmark::kMicrosecond);

void BM_HostileRunStoppedByItsBudget(benchmark::State& state) {
    const RunInput in = input("local n = 0 while true do n = n + 1 end");
    for (auto _ : state) {
        auto out = mods::ridivozadudor::run_program(in);
        benchmark::DoNotOptimize(out);
        if (!out.error) state.SkipWithError("the run was not stopped");
    }
}
BENCHMARK(BM_HostileRunStoppedByItsBudget)->Unit(benchmark::kMillisecond);

// A program text of `head` followed by `body` repeated up to the size a controller accepts.
std::string filled(const std::string& head, const std::string& body) {
    std::string code = head;
    while (code.size() + body.size() <= mods::ridivozadudor::Limits{}.code) code += body;
    return code;
}

void BM_HundredHostileControllers(benchmark::State& state) {
    using platform::Position;
    namespace zintra = mods::zintra;
    engine::ServerConfig config;
    config.world_dir = std::filesystem::temp_directory_path() / "frostvale-controller-bench";
    config.storage = false;
    config.modules = {{"default", {}, mods::load_default},
                      {"duvidiz", {}, mods::load_duvidiz},
                      {"duvidiz_ridivozadudor", {}, mods::load_duvidiz_ridivozadudor}};
    engine::Server server(std::move(config));
    engine::ServerScope scope(server);
    server.load_modules();
    for (int bx = -1; bx <= 13; ++bx)
        for (int by = -1; by <= 0; ++by) server.map().create_block({bx, by, 0});
    while (zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) server.step(0.1);

    // The tightest work without loops: a library function called back for every match, and the
    // largest strings rewritten again and again.
    const std::string programs[] = {
        filled("local s = string.rep('a', 65536) ", "string.gsub(s, 'a', tostring) "),
        filled("local s = string.rep('x', 262144) ", "s = s:upper() s = s:lower() "),
    };
    std::vector<Position> controllers;
    for (int i = 0; i < 100; ++i) {
        const Position at{double(2 * i), 0, 0};
        platform::write_node(at, {std::string(mods::ridivozadudor::node_prefix) + "0000"});
        controllers.push_back(at);
    }
    const zintra::Rule port_a = zintra::gate_ports::port_rule(0, true);
    double worst = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < controllers.size(); ++i) {
            const auto meta = platform::node_meta(controllers[i]);
            platform::set_text(meta, "code", programs[i % 2]);
            platform::set_integer(meta, "heat", 0);
        }
        state.ResumeTiming();
        // A signal reaches every controller in the same step, as a wire's walk brings it: one
        // queued change each.
        const platform::Value input = zintra::rule_to_value(port_a);
        for (const auto& at : controllers)
            zintra::zintra().queue.add_action(at, zintra::QueueFunction::change, {input, "on"}, 0, input, 1);
        const auto step_start = std::chrono::steady_clock::now();
        server.step(0.1);
        double step_worst = std::chrono::duration<double>(std::chrono::steady_clock::now() - step_start).count();
        int n = 1;
        // The steps after it, until a step has no more program work than an idle one.
        for (; n < 400; ++n) {
            const auto t0 = std::chrono::steady_clock::now();
            server.step(0.1);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            step_worst = std::max(step_worst, took);
            if (took < 0.0005) break;
        }
        worst = std::max(worst, step_worst);
        steps = n;
    }
    state.counters["worst_step_ms"] = worst * 1000;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_HundredHostileControllers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
