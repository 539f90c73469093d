// The programmable controller's runs: a small program that sets two ports and updates its
// memory, from a fresh state with its environment to the values taken out of it; and a
// hostile program stopped by its instruction budget.
#include <benchmark/benchmark.h>

#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox.hpp"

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

} // namespace

BENCHMARK_MAIN();
