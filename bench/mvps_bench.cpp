// A push of a row of 100 chests, each with its items and texts, one node along x and back
// (goal: each push under 200 µs), alone and with the updates a mover runs after it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace {

using platform::Position;
namespace zintra = mods::zintra;

struct MoverWorld {
    MoverWorld() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-mvps-bench";
        config.storage = false;
        config.modules = {{"default", {}, mods::load_default},
                          {"duvidiz", {}, mods::load_duvidiz},
                          {"duvidiz_mvps", {}, mods::load_duvidiz_mvps}};
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        server->load_modules();
        for (int bx = -1; bx <= 8; ++bx)
            for (int by = -1; by <= 1; ++by)
                for (int bz = -1; bz <= 1; ++bz) server->map().create_block({bx, by, bz});
        while (zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) server->step(0.1);
    }

    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

void BM_PushRowWithMetadata(benchmark::State& state) {
    MoverWorld world;
    const int length = static_cast<int>(state.range(0));
    const bool process = state.range(1) != 0;
    for (int x = 0; x < length; ++x) {
        const Position at{double(x), 0, 0};
        platform::write_node(at, {"default:chest"});
        const auto meta = platform::node_meta(at);
        platform::set_text(meta, "infotext", "Chest " + std::to_string(x));
        platform::set_slot(platform::meta_inventory(meta), "main", 1 + x % 32, "default:cobble 42");
    }
    double start = 0, dir = 1;
    for (auto _ : state) {
        auto pushed = zintra::mvps_push({start, 0, 0}, {dir, 0, 0}, MOVESTONE_MAXIMUM_PUSH);
        if (!pushed) state.SkipWithError("push refused");
        if (process) zintra::mvps_process_stack(pushed->stack);
        benchmark::DoNotOptimize(pushed);
        // Back and forth: after a push to +x the row is gathered again from its far end.
        start = dir > 0 ? length : 0;
        dir = -dir;
    }
}
BENCHMARK(BM_PushRowWithMetadata)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
