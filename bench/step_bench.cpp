// One server step with 10 players standing in a generated area (and a few dropped items lying
// near them), with the game loaded: every part of the step, the physics included. Goal: under
// 2 ms.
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
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace {

constexpr int players = 10;
constexpr int items_per_player = 3;
constexpr double ring_radius = 24;
constexpr int surface_top = 60;
constexpr int surface_bottom = -30;

// The height a player stands at in column (x, z): on the highest walkable node. Where the
// generator left the column empty, a stone floor is laid at 0 so that the player stands.
double stand_height(engine::Server& server, int x, int z) {
    auto& registry = server.registry();
    for (int y = surface_top; y >= surface_bottom; --y) {
        const auto id = server.map().content_at({x, y, z});
        if (id != engine::content_ignore && registry.node_def(id).walkable) return y + 0.5;
    }
    platform::write_node({double(x), 0, double(z)}, {"bench:stone"});
    return 0.5;
}

struct World {
    World() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-step-bench";
        config.storage = false;
        config.modules = mods::game_modules();
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        server->load_modules();
        platform::define_node("bench:stone", {});
        server->map().emerge_area({-40, surface_bottom, -40}, {40, surface_top, 40});
        for (int i = 0; i < players; ++i) {
            const std::string name = "player" + std::to_string(i);
            engine::actions::join(*server, name);
            const double angle = 2 * 3.14159265358979 * i / players;
            const int x = static_cast<int>(std::lround(ring_radius * std::cos(angle)));
            const int z = static_cast<int>(std::lround(ring_radius * std::sin(angle)));
            const platform::Position feet{double(x), stand_height(*server, x, z), double(z)};
            engine::actions::move_to(*server, name, feet);
            for (int k = 0; k < items_per_player; ++k)
                platform::spawn_dropped_item(feet + platform::Position{1.0 + k, 1, 1}, "bench:stone");
        }
        // Let the area around the players load and everything come to rest.
        for (int i = 0; i < 50; ++i) server->step(server->step_length());
    }
    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

World& world() {
    static World w;
    return w;
}

void BM_ServerStepTenPlayers(benchmark::State& state) {
    engine::Server& server = *world().server;
    const double dtime = server.step_length();
    for (auto _ : state) server.step(dtime);
    int resting = 0;
    for (const auto* player : server.objects().online_players()) resting += player->velocity == platform::Vector{};
    state.counters["players_resting"] = resting;
}
BENCHMARK(BM_ServerStepTenPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
