// The team land protection test in worlds of 100, 1,000 and 10,000 flags: every dig and
// placement asks it, so its cost must not grow with the number of flags.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/default/default.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "mods/duravavuvuraze/zov_protect/zov_protect.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"

namespace {

using mods::zov_records::FlagRecord;
using mods::zov_records::PlayerRecord;

// Times the protection question for one red player over a square grid of red and blue flags. Each
// run builds its own world before the timed loop: blocks first, then the flag nodes and their
// matching records, then the index over those records. The positions to ask about are also worked
// out beforehand, so the loop holds little besides the query itself.
constexpr int spacing = 10;  // flags stand in a square grid, 10 nodes apart

engine::ServerConfig team_game() {
    engine::ServerConfig config;
    config.modules = {
        {"default", {}, mods::load_default}, {"zov", {}, mods::load_zov}, {"zov_protect", {}, mods::load_zov_protect}};
    return config;
}

struct FlagWorld {
    explicit FlagWorld(int flags_per_side) : world(team_game()) {
        world.server().load_modules();
        auto& map = world.server().map();
        // With 10 flags a side this is 100 / 16 + 1 = 7, so blocks -1 to 7 cover nodes -16 to 127,
        // around flags at 0 to 90. The two layers in y cover -16 to 15, enough for the queried
        // heights of -10 to 9.
        const int blocks = flags_per_side * spacing / 16 + 1;
        for (int bz = -1; bz <= blocks; ++bz)
            for (int by = -1; by <= 0; ++by)
                for (int bx = -1; bx <= blocks; ++bx) map.create_block({bx, by, bz});
        mods::ZovTable& z = mods::zov();
        for (const char* name : {"red", "blue"}) z.teams[name].data.name = name;
        for (int i = 0; i < flags_per_side; ++i)
            for (int j = 0; j < flags_per_side; ++j) {
                const int x = i * spacing, zz = j * spacing;
                // Teams alternate like a chessboard, so neighbours along either axis belong to
                // different teams.
                const std::string team = (i + j) % 2 ? "red" : "blue";
                platform::write_node({double(x), 0, double(zz)}, {"zov:flag"});
                platform::write_node({double(x), 1, double(zz)}, {"zov:flag_top_" + team});
                z.teams[team].flags.push_back(std::make_shared<FlagRecord>(FlagRecord{x, 0, zz, team, {}, {}}));
            }
        // Comes after the last flag is added, because the records were pushed straight into the
        // team lists.
        z.area.index_records();
        z.players["rita"] = std::make_shared<PlayerRecord>(PlayerRecord{"rita", "red", false});
        // Fixed multipliers scatter the points yet repeat them exactly in every run. With 10 flags
        // a side, n = 1 gives (37, 1, 53).
        for (int n = 0; n < 4096; ++n)
            positions.push_back({double((n * 37) % (flags_per_side * spacing)), double((n * 11) % 20 - 10),
                                 double((n * 53) % (flags_per_side * spacing))});
    }

    bench_world::FreshWorld world;
    std::vector<platform::Position> positions;
};

void BM_TeamLandProtectionTest(benchmark::State& state) {
    // The count is rounded to a full square: 1000 gives a side of 32 and so 1024 flags, which is
    // the figure the counter reports.
    const int side = static_cast<int>(std::lround(std::sqrt(double(state.range(0)))));
    FlagWorld w(side);
    state.counters["flags"] = double(side * side);
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::is_protected_for(w.positions[n], "rita"));
        n = (n + 1) % w.positions.size();
    }
}
BENCHMARK(BM_TeamLandProtectionTest)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
