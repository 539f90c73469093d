// Speed of moving a player's box through the map: a hundred walkers each step over ground of
// full cubes alone, covered with snow layers, or strewn with slabs, turned stairs and layers.
// Full cubes take the fast path; node boxes should cost little more.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/world/collision.hpp"
#include "engine/world/node_shapes.hpp"
#include "engine/world/player_physics.hpp"
#include "platform/content_registry.hpp"

namespace {

// Builds a flat 64 by 64 ground in a server with storage off, then repeatedly moves 100 boxes over
// it with engine::move_box. The Ground value given as the benchmark's argument picks what lies on
// the stone at y = 1. World does its setup before the timed loop, and positions and velocities
// carry over from one iteration to the next, so the walkers keep roaming instead of repeating one
// move.
constexpr int side = 64;
constexpr int walkers = 100;
constexpr double dtime = 0.1;

enum class Ground { cubes, layers, mixed };

platform::NodeDef boxed(platform::BoxKind kind, std::vector<platform::Box> boxes) {
    platform::NodeDef def;
    def.draw_kind = "nodebox";
    platform::BoxSpec spec;
    spec.kind = kind;
    spec.fixed = std::move(boxes);
    def.node_box = spec;
    return def;
}

struct World {
    explicit World(Ground ground) {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-collision-bench";
        config.storage = false;
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        platform::define_node("bench:stone", {});
        // The box reaches from -0.5 to -0.375, an eighth of a node.
        platform::NodeDef layer = boxed("leveled", {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}});
        layer.initial_level = 7;
        platform::define_node("bench:layer", layer);
        platform::define_node("bench:slab", boxed("fixed", {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}}));
        // The lower box fills the bottom half of the node, the upper one only the half with
        // positive z, so the shape differs with each turn that param2 gives it.
        platform::NodeDef stair = boxed("fixed", {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}});
        stair.param2_mode = "facedir";
        platform::define_node("bench:stair", stair);

        engine::Map& map = server->map();
        // The block source is emptied and the generator does nothing, both before emerge_area, so
        // that the emerged blocks hold no terrain besides the cells set below.
        map.set_block_source({});
        map.set_generator([](engine::MapBlock&) {});
        map.emerge_area({0, -16, 0}, {side - 1, 15, side - 1});
        auto& registry = server->registry();
        const auto stone = registry.content_id("bench:stone");
        // The order matters: index 0 is used for Ground::layers, and index 2, the stair, is the
        // one that gets a rotation.
        const platform::ContentId cover[] = {registry.content_id("bench:layer"), registry.content_id("bench:slab"),
                                             registry.content_id("bench:stair")};
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z) {
                for (int y = -16; y <= 0; ++y) map.set_cell({x, y, z}, {stone, 0, 0});
                if (ground == Ground::layers) map.set_cell({x, 1, z}, {cover[0], 0, 0});
                // Covers two cells in every five along a row. At x = 3, z = 0 the sum 21 leaves 1,
                // so the cell is covered; at x = 1, z = 0 it leaves 2 and stays bare.
                if (ground == Ground::mixed && (x * 7 + z * 3) % 5 < 2) {
                    const int pick = (x + z) % 3;
                    // At x = 1, z = 1 the pick is 2, a stair, with param2 1.
                    map.set_cell({x, 1, z}, {cover[pick], 0, static_cast<std::uint8_t>(pick == 2 ? (x * z) % 4 : 0)});
                }
            }
    }
    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

void BM_MoveWalkers(benchmark::State& state) {
    World world(static_cast<Ground>(state.range(0)));
    engine::Server& server = *world.server;
    std::vector<platform::Position> at(walkers);
    std::vector<platform::Vector> velocity(walkers);
    // The walkers start evenly spaced on a circle of radius 20 about the middle, at speed 4,
    // heading nearly along the circle since 1.5 radians is just short of a right angle.
    for (int i = 0; i < walkers; ++i) {
        const double angle = 6.283185307179586 * i / walkers;
        at[i] = {side / 2.0 + 20 * std::cos(angle), 1.5, side / 2.0 + 20 * std::sin(angle)};
        velocity[i] = {4 * std::cos(angle + 1.5), 0, 4 * std::sin(angle + 1.5)};
    }
    for (auto _ : state) {
        // Made anew in each iteration, so its cost is part of the timing, shared by all the
        // walkers.
        const engine::SolidNodes nodes(server.map(), engine::node_shapes(server));
        for (int i = 0; i < walkers; ++i) {
            velocity[i].y -= 9.81 * dtime;
            const engine::MoveResult moved =
                engine::move_box(nodes, engine::player_box, at[i], velocity[i], dtime, 0.6);
            at[i] = moved.position;
            // Only the vertical speed is taken back from the move, so that it reflects the
            // landing; x and z keep their own values even when something blocks the walker.
            velocity[i].y = moved.velocity.y;
            // Turn back at the edge of the ground.
            if (at[i].x < 4 || at[i].x > side - 5) velocity[i].x = -velocity[i].x;
            // The limits are 4 and 59, and a step covers at most 0.4 along an axis, so a walker is
            // turned well before the stone ends at 0 and 63.
            if (at[i].z < 4 || at[i].z > side - 5) velocity[i].z = -velocity[i].z;
        }
        benchmark::DoNotOptimize(at.data());
    }
    // One item is one walker's move.
    state.SetItemsProcessed(state.iterations() * walkers);
}
BENCHMARK(BM_MoveWalkers)
    ->ArgName("ground")
    ->Arg(static_cast<int>(Ground::cubes))
    ->Arg(static_cast<int>(Ground::layers))
    ->Arg(static_cast<int>(Ground::mixed));

}  // namespace

BENCHMARK_MAIN();
