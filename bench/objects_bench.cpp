// What idle objects in view of players add to a server step: the game loaded on a flat stone
// floor, two players, and 0 or 1,000 dropped items at rest or sheep standing among them. The
// figure that matters is the difference to the empty world's step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/fresh_world.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/modules.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace {

// Objects stand from -24 to 23 on each axis, the floor reaches 28 and the loaded area 32, so even
// the outermost ones have stone around them.
constexpr int half_side = 24;

engine::ServerConfig flat_game() {
    engine::ServerConfig config;
    config.storage = false;
    config.modules = mods::game_modules();
    config.setting_overrides = {{"active_block_range", "3"}, {"fixed_map_seed", "12"}};
    return config;
}

enum class Kind { none, items, sheep };

// The constructor does all the setup, so none of it falls into the timed loop. Its order matters:
// the modules load before their nodes and entities are used, and the floor is laid before anything
// stands on it.
struct IdleWorld {
    IdleWorld(Kind kind, int count) : world(flat_game()) {
        engine::Server& server = world.server();
        server.seed_random(7);
        server.load_modules();
        // Loaded before the writes below, which then replace whatever the generator put between y
        // -1 and 16.
        server.map().emerge_area({-half_side - 8, -8, -half_side - 8}, {half_side + 8, 24, half_side + 8});
        for (int x = -half_side - 4; x <= half_side + 4; ++x)
            for (int z = -half_side - 4; z <= half_side + 4; ++z) {
                platform::write_node({double(x), -1, double(z)}, {"default:stone"});
                for (int y = 0; y <= 16; ++y) platform::write_node({double(x), double(y), double(z)}, {"air"});
            }
        for (const char* name : {"ann", "bob"}) engine::actions::join(server, name);
        engine::actions::move_to(server, "ann", {-4, 0.5, 0});
        engine::actions::move_to(server, "bob", {4, 0.5, 0});
        // Full stacks: none of them may join another.
        const char* const items[] = {"default:dirt", "default:stick", "default:cobble", "default:wood"};
        for (int i = 0; i < count; ++i) {
            // Rows of 48 along x, one node apart: i = 100 gives column 4 and row 2, so x = -19.7
            // and z = -21.7. Positions repeat only from i = 2304 on; 1,000 objects end in row 20,
            // at z = -3.7.
            const platform::Position at{double(i % (2 * half_side) - half_side) + 0.3, 0.4,
                                        double((i / (2 * half_side)) % (2 * half_side) - half_side) + 0.3};
            // Every kind but items takes the sheep branch, so Kind::none must come with a count of
            // 0.
            if (kind == Kind::items) platform::spawn_dropped_item(at, std::string(items[i % 4]) + " 99");
            else platform::spawn_entity(at + platform::Vector{0, 0.2, 0}, "wildkin:sheep");
        }
        for (int i = 0; i < 100; ++i) server.step(server.step_length());  // all come to rest
    }
    bench_world::FreshWorld world;
};

void BM_StepWithIdleObjects(benchmark::State& state, Kind kind) {
    IdleWorld w(kind, static_cast<int>(state.range(0)));
    engine::Server& server = w.world.server();
    const double dtime = server.step_length();
    for (auto _ : state) server.step(dtime);
    // Counted after the timed steps, so objects lost on the way show up as a lower figure.
    state.counters["objects"] = double(server.objects().all_entities().size());
}
// The fixed 600 iterations give all three cases the same number of steps, which keeps their
// difference meaningful.
BENCHMARK_CAPTURE(BM_StepWithIdleObjects, empty, Kind::none)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK_CAPTURE(BM_StepWithIdleObjects, items, Kind::items)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_StepWithIdleObjects, sheep, Kind::sheep)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
