// A dam holding 64x64x8 water opened: the steps until the liquid queue is empty again and the
// longest of them, in the classic and the finite mode. Each step's liquid work is bounded by
// the step budget (cells and milliseconds), so the worst step stays near it however big the lake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/world/liquid_flow.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

// The nodes built here run from y = 0 to depth + 2 = 10, which fits one layer of 16-node blocks; a
// depth above 13 would need a second layer.
constexpr int blocks_x = 10, blocks_z = 6;  // a basin 160 x 96 on one layer of blocks
constexpr int lake = 64, depth = 8;
// With these numbers the water fills x 1..64 and z 16..79, the dam stands at x = 65, and the floor
// beyond it is dry up to the rim at x = 159.
constexpr int lake_x0 = 1, lake_z0 = 16, dam_x = lake_x0 + lake;
// Ends a run whose queue does not empty; one that gets here with work left is reported as not
// settled.
constexpr int max_steps = 20000;

struct DamWorld {
    explicit DamWorld(bool finite) : server(config(finite)), scope(server) {
        platform::define_node("bench:stone", {});
        // Source and flowing name each other, so the source's definition refers to a node that is
        // registered one pass later.
        for (const bool source : {true, false}) {
            const std::string kind = source ? "source" : "flowing";
            platform::NodeDef def;
            def.walkable = false;
            def.replaceable = true;
            def.liquid_kind = source ? platform::LiquidKind("source") : platform::LiquidKind("flowing");
            def.liquid_source_name = "bench:water_source";
            def.liquid_flowing_name = "bench:water_flowing";
            def.liquid_viscosity = 1;
            def.param1_mode = "light";
            platform::define_node(std::string("bench:water_") + kind, def);
        }
        const auto stone = platform::node_content_id("bench:stone");
        const auto water = platform::node_content_id("bench:water_source");
        auto& map = server.map();
        // Each node written below must lie in one of these blocks, because the pointer from
        // block_at is used at once.
        for (int bz = 0; bz < blocks_z; ++bz)
            for (int bx = 0; bx < blocks_x; ++bx) map.create_block({bx, 0, bz});
        const int sx = blocks_x * 16, sz = blocks_z * 16;
        for (int z = 0; z < sz; ++z)
            for (int x = 0; x < sx; ++x)
                for (int y = 0; y <= depth + 2; ++y) {
                    const bool floor = y == 0;
                    const bool rim = x == 0 || z == 0 || x == sx - 1 || z == sz - 1;
                    // The rows take in both side walls, z = 15 and z = 80, so the dam meets them
                    // without a gap at the corners.
                    const bool in_lake_rows = z >= lake_z0 - 1 && z <= lake_z0 + lake;
                    const bool lake_wall = in_lake_rows && x <= dam_x && (z == lake_z0 - 1 || z == lake_z0 + lake);
                    const bool dam = x == dam_x && in_lake_rows;
                    const bool wet =
                        x >= lake_x0 && x < dam_x && z >= lake_z0 && z < lake_z0 + lake && y >= 1 && y <= depth;
                    const engine::NodePos p{x, y, z};
                    engine::MapBlock* b = map.block_at(p);
                    auto& id = b->content[engine::local_index(p)];
                    // Ids go straight into the block, with no write_node call for each of the 160
                    // x 96 x 11 nodes. Those neither stone nor water keep what create_block gave
                    // them.
                    if (floor || rim || lake_wall || dam) id = stone;
                    else if (wet) id = water;
                }
    }
    static engine::ServerConfig config(bool finite) {
        engine::ServerConfig c;
        c.world_dir = std::filesystem::temp_directory_path() / "frostvale-bench-liquid";
        c.storage = false;
        if (finite) c.setting_overrides = {{"liquid_finite", "true"}};
        return c;
    }
    // Clears 64 x 8 = 512 nodes and leaves the dam's stone at y = 9 and 10 above the gap.
    // BM_DamOpened steps only while the liquid queue holds something, so these writes have to
    // start the flow.
    void open_dam() {
        for (int z = lake_z0; z < lake_z0 + lake; ++z)
            for (int y = 1; y <= depth; ++y) platform::write_node({double(dam_x), double(y), double(z)}, {"air"});
    }
    engine::Server server;
    // Declared after the server it refers to, so it is built later and destroyed first.
    engine::ServerScope scope;
};

void BM_DamOpened(benchmark::State& state) {
    const bool finite = state.range(0) != 0;
    int steps = 0;
    double worst = 0, total = 0;
    std::size_t cells = 0;
    bool settled = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A dam can be opened only once, so each iteration builds its own world, with the timer
        // paused.
        DamWorld world(finite);
        world.open_dam();
        state.ResumeTiming();
        auto& liquids = engine::liquid_state(world.server);
        steps = 0;
        worst = total = 0;
        cells = 0;
        while (steps < max_steps && !liquids.queue.empty()) {
            const auto start = std::chrono::steady_clock::now();
            world.server.step(world.server.step_length());
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            cells += liquids.last_step_cells;
            ++steps;
        }
        // Taken from the queue, not the step count: a queue emptied by the last allowed step still
        // counts as settled.
        settled = liquids.queue.empty();
        state.PauseTiming();
        std::printf(
            "%s dam: %s after %d steps (%.1f s of game time); worst step %.2f ms, step budget %.1f ms; "
            "%zu cells worked\n",
            finite ? "finite" : "classic", settled ? "settled" : "NOT settled", steps,
            steps * world.server.step_length(), worst, liquids.budget.seconds * 1000, cells);
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
    state.counters["worst_step_ms"] = worst;
    // With no steps taken the mean is given as 0 instead of dividing by zero.
    state.counters["mean_step_ms"] = steps ? total / steps : 0;
    state.counters["settled"] = settled;
}
BENCHMARK(BM_DamOpened)->ArgName("finite")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
