// World editing over a loaded 100x100x100 region (1,000,000 nodes): //save and //load through
// their commands (file written and read back), //set and //copy through the table, and //dig
// with the lying items it leaves and the heap it needs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "bench/fresh_world.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/plotwright/plotwright.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

// Heap use of the whole program, counted by the allocation functions below.
namespace heap {
std::atomic<std::size_t> live{0}, peak{0};
void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {}
    return p;
}
void release(void* p) {
    if (p) live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
}  // namespace heap

void* operator new(std::size_t n) { return heap::counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return heap::counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { heap::release(p); }
void operator delete[](void* p) noexcept { heap::release(p); }
void operator delete(void* p, std::size_t) noexcept { heap::release(p); }
void operator delete[](void* p, std::size_t) noexcept { heap::release(p); }

namespace {

constexpr int box = 100;
constexpr std::int64_t box_nodes = std::int64_t{box} * box * box;
const platform::Position region_min{0, 0, 0}, region_max{box - 1, box - 1, box - 1};
// Copies and loads land here, beside the region.
const platform::Position beside{box + 8, 0, 0};

// One server for the whole run, the region and the space beside it loaded.
struct World {
    World()
        : fresh([] {
              engine::ServerConfig config;
              config.storage = false;
              config.modules = {{"default", {}, mods::load_default}, {"plotwright", {}, mods::load_plotwright}};
              return config;
          }()) {
        fresh.server().load_modules();
        fresh.server().map().emerge_area({0, 0, 0}, {2 * box + 16, box - 1, box - 1});
        mods::PlotwrightTable::set(region_min, region_max, "default:stone");
        auto& t = mods::plotwright();
        t.pos1["bench"] = region_min;
        t.pos2["bench"] = region_max;
    }
    bench_world::FreshWorld fresh;
};

World& world() {
    static World w;
    return w;
}

void per_node(benchmark::State& state) {
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(box_nodes) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run(const char* command, const std::string& param) {
    platform::lookup_chat_command(command)->handler("bench", param);
}

// The most heap memory live at once during one save, beyond what was live before it, per byte
// of the file written.
void BM_SaveRegion(benchmark::State& state) {
    world();
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = heap::live.load();
        heap::peak.store(before);
        run("/save", "bench");
        peak = std::max(peak, heap::peak.load() - before);
    }
    const auto file = platform::world_dir() / "schems" / "bench.plw";
    const auto bytes = static_cast<double>(std::filesystem::file_size(file));
    state.counters["file_bytes"] = bytes;
    state.counters["peak_heap_per_file_byte"] = static_cast<double>(peak) / bytes;
    per_node(state);
}
BENCHMARK(BM_SaveRegion)->Unit(benchmark::kMillisecond);

void BM_LoadRegion(benchmark::State& state) {
    world();
    run("/save", "bench");
    auto& t = mods::plotwright();
    for (auto _ : state) {
        state.PauseTiming();
        mods::PlotwrightTable::set(beside, beside + region_max, "air");
        t.pos1["bench"] = beside;
        state.ResumeTiming();
        run("/load", "bench");
    }
    t.pos1["bench"] = region_min;
    per_node(state);
}
BENCHMARK(BM_LoadRegion)->Unit(benchmark::kMillisecond);

void BM_SetRegion(benchmark::State& state) {
    world();
    const char* names[2] = {"default:cobble", "default:stone"};
    int turn = 0;
    for (auto _ : state) mods::PlotwrightTable::set(region_min, region_max, names[turn ^= 1]);
    per_node(state);
}
BENCHMARK(BM_SetRegion)->Unit(benchmark::kMillisecond);

void BM_CopyRegion(benchmark::State& state) {
    world();
    for (auto _ : state) {
        state.PauseTiming();
        mods::PlotwrightTable::set(beside, beside + region_max, "air");
        state.ResumeTiming();
        mods::PlotwrightTable::copy(region_min, region_max, 0, box + 8);
    }
    per_node(state);
}
BENCHMARK(BM_CopyRegion)->Unit(benchmark::kMillisecond);

// A dig of a cube of stone of the given side from the region's min corner (100: the whole
// region): the dropped-item entities it leaves, and the most heap live at once during the dig
// beyond what was live before it.
void BM_DigRegion(benchmark::State& state) {
    world();
    const double side = static_cast<double>(state.range(0));
    const platform::Position corner = region_min + platform::Position{side - 1, side - 1, side - 1};
    std::size_t peak = 0, entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mods::PlotwrightTable::set(region_min, corner, "default:stone");
        const std::size_t before = heap::live.load();
        heap::peak.store(before);
        state.ResumeTiming();
        mods::PlotwrightTable::dig(region_min, corner);
        state.PauseTiming();
        peak = std::max(peak, heap::peak.load() - before);
        const auto lying = world().fresh.server().objects().all_entities();
        entities = lying.size();
        for (const auto h : lying) platform::remove_object(h);
        state.ResumeTiming();
    }
    mods::PlotwrightTable::set(region_min, region_max, "default:stone");
    state.counters["dug_nodes"] = side * side * side;
    state.counters["dropped_entities"] = static_cast<double>(entities);
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_DigRegion)->Arg(20)->Arg(box)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
