// One server step with 10 players standing in a generated snow biome while it snows, with the
// whole game loaded and the winter periodic rules active: the snowfall, settling snow, the
// footprints and every other part of the step. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/client/player_actions.hpp"
#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/modules.hpp"
#include "mods/snow/src/falling_snow.hpp"
#include "platform/voxel_world.hpp"

namespace {

// Builds one snowy world and times whole server steps in it. The world is a function-local static,
// so the first call to world() pays for loading the modules, generating the land, placing the
// players and the settling steps, all before the timed loop starts. Its constructor depends on
// order: land must exist before a standing height can be read from it, and the weather turns to
// snow only once everyone is in place. Steps change the world and it is kept between runs of the
// benchmark, so each run starts from the snow the last one left.
constexpr int players = 10;
constexpr double ring_radius = 24;
constexpr int surface_top = 60;
constexpr int surface_bottom = -30;
// Seed 2 is cold all around this column.
constexpr int centre_x = 136, centre_z = -568;

// Scans the column downwards, so the first walkable node met is the highest. Half a node is added
// to reach its upper face: a hit at y = 12 gives 12.5. Ignored content is skipped before its
// definition is looked up. A column with nothing walkable gives 60, which leaves the player in the
// air.
double stand_height(engine::Server& server, int x, int z) {
    auto& registry = server.registry();
    for (int y = surface_top; y >= surface_bottom; --y) {
        const auto id = server.map().content_at({x, y, z});
        if (id != engine::content_ignore && registry.node_def(id).walkable) return y + 0.5;
    }
    return surface_top;
}

struct World {
    World() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-winter-step-bench";
        // Clears what an interrupted run may have left, since the destructor's own removal would
        // not have happened then.
        std::filesystem::remove_all(config.world_dir);
        config.storage = false;
        config.modules = mods::game_modules();
        // The centre column was chosen for this seed, so the two must change together.
        config.setting_overrides = {{"fixed_map_seed", "2"}};
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        server->load_modules();
        // Reaches 40 nodes each way, beyond the ring's radius of 24, and spans the same heights
        // that stand_height scans.
        server->map().emerge_area({centre_x - 40, surface_bottom, centre_z - 40},
                                  {centre_x + 40, surface_top, centre_z + 40});
        for (int i = 0; i < players; ++i) {
            const std::string name = "player" + std::to_string(i);
            engine::actions::join(*server, name);
            const double angle = 2 * 3.14159265358979 * i / players;
            // Player 0 stands at x = 160, z = -568; player 1, at 36 degrees, at x = 155, z = -554.
            const int x = centre_x + static_cast<int>(std::lround(ring_radius * std::cos(angle)));
            const int z = centre_z + static_cast<int>(std::lround(ring_radius * std::sin(angle)));
            engine::actions::move_to(*server, name, {double(x), stand_height(*server, x, z), double(z)});
        }
        mods::snow_weather::set_weather("snow");
        for (int i = 0; i < 50; ++i) server->step(server->step_length());
    }
    // Members would be destroyed only after this body, so both are reset by hand: the scope first,
    // as it refers to the server, then the server, and the directory goes last when nothing uses
    // it.
    ~World() {
        scope.reset();
        server.reset();
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / "frostvale-winter-step-bench");
    }
    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

World& world() {
    static World w;
    return w;
}

void BM_ServerStepTenPlayersUnderSnowfall(benchmark::State& state) {
    engine::Server& server = *world().server;
    const double dtime = server.step_length();
    for (auto _ : state) server.step(dtime);
    // Counted after the loop, so the search adds nothing to the measured time.
    state.counters["snow_layers"] = static_cast<double>(
        platform::find_nodes_in_box({centre_x - 50.0, double(surface_bottom), centre_z - 50.0},
                                    {centre_x + 50.0, double(surface_top), centre_z + 50.0}, {"default:snow"})
            .size());
}
BENCHMARK(BM_ServerStepTenPlayersUnderSnowfall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
