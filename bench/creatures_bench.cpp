// One server step with 200 creatures wandering over generated terrain, the game loaded and one
// player among them. Goal: under 5 ms.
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
#include "platform/objects.hpp"

namespace {

// Fills a generated field with up to 200 creatures of five kinds, puts a player at its middle and
// times whole server steps. World does the setup in a fixed order: load the modules, emerge the
// land, join the player, spawn on dry ground found by ground_height, then run some untimed steps.
// The benchmark keeps one World for the whole process and reports how many creatures are alive at
// the end.
constexpr int creatures = 200;
constexpr int half_side = 40;
constexpr int surface_top = 60;
constexpr int surface_bottom = -30;
const char* const kinds[] = {"wildkin:sheep", "wildkin:deer", "wildkin:cow", "wildkin:pumba", "wildkin:horse"};

// Just above the topmost node of the column when that is dry land, or nothing.
std::optional<double> ground_height(engine::Server& server, int x, int z) {
    auto& registry = server.registry();
    // Searches downwards, and the first node that is neither air nor ignore decides: a liquid or a
    // node that cannot be walked on gives nothing, even with solid ground beneath it.
    for (int y = surface_top; y >= surface_bottom; --y) {
        const auto id = server.map().content_at({x, y, z});
        if (id == engine::content_ignore || id == engine::content_air) continue;
        const platform::NodeDef& def = registry.node_def(id);
        if (def.walkable && def.liquid_kind == "none") return y + 0.51;
        return std::nullopt;
    }
    return std::nullopt;
}

struct World {
    World() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-creatures-bench";
        config.storage = false;
        config.modules = mods::game_modules();
        // The whole field stays loaded around the one player.
        config.setting_overrides = {{"active_block_range", "3"}, {"fixed_map_seed", "12"}};
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        // Seeded before the modules load, so that random draws made during loading already follow
        // the seed.
        server->seed_random(7);
        server->load_modules();
        // Has to come before the calls to ground_height, and covers the same heights that it
        // searches.
        server->map().emerge_area({-half_side, surface_bottom, -half_side}, {half_side, surface_top, half_side});
        engine::actions::join(*server, "watcher");
        int placed = 0;
        // The cap on tries ends the loop when too little dry land is found; fewer creatures are
        // then placed.
        for (int i = 0; placed < creatures && i < 20000; ++i) {
            // Both coordinates fall in -36..35: try 1 gives x = 1, z = 17. The term i / 72 shifts
            // z by one after every 72 tries; without it the same 72 columns would come round
            // again.
            const int x = (i * 37) % (2 * half_side - 8) - half_side + 4;
            const int z = (i * 53 + i / 72) % (2 * half_side - 8) - half_side + 4;
            const auto y = ground_height(*server, x, z);
            if (!y) continue;
            // The kind follows the number placed, not the try, so the kinds stay evenly shared
            // whichever columns fail.
            if (platform::spawn_entity({double(x), *y, double(z)}, kinds[placed % 5])) ++placed;
        }
        // If the middle column is not dry land, the player stays where joining left it.
        if (const auto y = ground_height(*server, 0, 0)) engine::actions::move_to(*server, "watcher", {0, *y, 0});
        for (int i = 0; i < 50; ++i) server->step(server->step_length());
    }
    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

World& world() {
    // Built on the first call and kept, so a further call of the benchmark goes on with the same
    // creatures.
    static World w;
    return w;
}

void BM_ServerStepTwoHundredCreatures(benchmark::State& state) {
    engine::Server& server = *world().server;
    const double dtime = server.step_length();
    for (auto _ : state) server.step(dtime);
    // Counted after the timed loop, by name prefix, so natural spawns are included.
    int living = 0;
    for (const auto handle : server.objects().all_entities())
        if (const auto* e = server.objects().entity(handle); e && e->instance.name.rfind("wildkin:", 0) == 0) ++living;
    state.counters["creatures"] = living;
}
// 30 s of world time: long enough to measure, short enough that natural spawns barely add to the 200.
BENCHMARK(BM_ServerStepTwoHundredCreatures)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
