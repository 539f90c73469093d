// One server step with 1,000 loaded pressure plates and 100 objects near them, the circuits
// loaded. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace {

void BM_StepWithPressurePlates(benchmark::State& state) {
    engine::ServerConfig config;
    config.world_dir = std::filesystem::temp_directory_path() / "frostvale-plates-bench";
    config.storage = false;
    config.modules = {{"default", {}, mods::load_default},
                      {"duvidiz", {}, mods::load_duvidiz},
                      {"duvidiz_pressureplates", {}, mods::load_duvidiz_pressureplates}};
    auto server = std::make_unique<engine::Server>(std::move(config));
    engine::ServerScope scope(*server);
    server->load_modules();
    for (int bx = 0; bx < 4; ++bx)
        for (int bz = 0; bz < 4; ++bz) server->map().create_block({bx, 0, bz});
    // 1000 plates on a 40 x 25 grid, every second node; 100 dropped items lying between them.
    for (int i = 0; i < 1000; ++i)
        platform::write_node({double(2 * (i % 40)), 1, double(2 * (i / 40))},
                             {"duvidiz_pressureplates:pressure_plate_wood_off"});
    for (int i = 0; i < 100; ++i) {
        const auto item = platform::spawn_dropped_item({2.0 * (i % 10) + 1, 1.5, 2.0 * (i / 10) + 1}, "default:dirt");
        platform::set_object_acceleration(item, {0, 0, 0});
    }
    // One item on the first plate, which therefore stays on.
    const auto on_plate = platform::spawn_dropped_item({0, 0.6, 0}, "default:dirt");
    platform::set_object_acceleration(on_plate, {0, 0, 0});
    while (mods::zintra::zintra().queue.startup_counter() < DUVIDIZ_RESUMETIME) server->step(0.1);
    if (platform::read_node({0, 1, 0}).name != "duvidiz_pressureplates:pressure_plate_wood_on")
        state.SkipWithError("the plates' timers did not run");
    for (auto _ : state) server->step(0.1);
}
BENCHMARK(BM_StepWithPressurePlates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
