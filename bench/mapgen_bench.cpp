// Terrain generation speed: one 80x80x80 chunk with and without the ore scatters, and whole
// chunks through the server's emerge path.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fresh_world.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/noise.hpp"
#include "engine/world/world_saver.hpp"
#include "engine/mapgen/ore_scatter.hpp"
#include "engine/mapgen/terrain.hpp"
#include "tests/mapgen/test_roles.hpp"

namespace {

using namespace engine::mapgen;
using namespace mapgen_test;

// seeded_config below spells the same hex digits as text; change both together to keep them alike.
constexpr std::uint64_t world_seed = 0x5EEDF00Dull;

// The base game's sixteen scatters.
std::vector<ResolvedOre> base_ores() {
    // Fills the fields by position, so the argument order here must follow ResolvedOre's. The rows
    // below match, in order and numbers, those registered by GeneratingWorld, where the last flag
    // becomes "absheight"; edit both lists together.
    const auto ore = [](Id id, Id in, int scarcity, int count, int size, int lo, int hi, bool abs) {
        return ResolvedOre{id, in, scarcity, count, size, lo, hi, abs, 0};
    };
    // The height range decides how much work a chunk gives. Four rows include y = 0 (two of coal,
    // one of iron, and clay), eight include y = -300, and only the first coal row includes y = 60.
    // A chunk spans 80 nodes, so it can also meet rows that miss the height it was asked for.
    return {ore(coal, stone, 512, 8, 3, -31000, 64, false),      ore(coal, stone, 13824, 27, 6, -31000, 0, true),
            ore(iron, stone, 1728, 3, 2, -15, 2, false),         ore(iron, stone, 729, 5, 3, -63, -16, false),
            ore(iron, stone, 343, 5, 3, -31000, -64, true),      ore(iron, stone, 13824, 27, 6, -31000, -64, true),
            ore(mese_ore, stone, 5832, 3, 2, -255, -64, true),   ore(mese_ore, stone, 2744, 5, 3, -31000, -256, true),
            ore(mese, stone, 46656, 3, 2, -31000, -1024, true),  ore(gold, stone, 3375, 3, 2, -255, -64, true),
            ore(gold, stone, 2197, 5, 3, -31000, -256, true),    ore(diamond, stone, 4913, 4, 3, -255, -128, true),
            ore(diamond, stone, 3375, 4, 3, -31000, -256, true), ore(copper, stone, 1728, 4, 3, -63, -16, false),
            ore(copper, stone, 729, 5, 3, -31000, -64, true),    ore(clay, sand, 3375, 64, 5, -10, 0, false)};
}

// Chunks at one height, walking along x so that every iteration builds new land.
ChunkArea chunk_at(std::int64_t step, int y) {
    // x runs 0, 80, 160 up to 63 * 80 = 5040 and then starts again at 0, so a long run comes back
    // to the same 64 chunks. That costs the same work, since run_chunks generates into plain
    // buffers and stores nothing.
    return ChunkArea::containing({static_cast<int>((step % 64) * ChunkArea::side), y, 0});
}

void run_chunks(benchmark::State& state, int y, bool with_ores) {
    const TerrainRoles r = all_roles();
    const std::vector<ResolvedOre> ores = base_ores();
    // Both buffers live outside the loop, so their memory can be used again from one chunk to the
    // next.
    std::vector<platform::ContentId> content;
    std::vector<std::uint8_t> param2;
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = chunk_at(step++, y);
        generate_terrain(world_seed, area, r, content, param2);
        // Scattering has to follow the terrain, because each ore is placed inside a node that is
        // already there, such as stone. The seed is derived from the chunk's lowest corner, so a
        // chunk gets the same ores whenever it comes round again.
        if (with_ores) scatter_ores(chunk_seed(world_seed, area.min()), area, ores, content, param2);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

// This and the next benchmark differ only in the ore pass, so the gap between their times is the
// cost of the scatters on a surface chunk.
void BM_TerrainSurfaceChunk(benchmark::State& state) { run_chunks(state, 0, false); }
void BM_TerrainAndOresSurfaceChunk(benchmark::State& state) { run_chunks(state, 0, true); }
void BM_TerrainAndOresDeepChunk(benchmark::State& state) { run_chunks(state, -300, true); }
void BM_TerrainAndOresHighChunk(benchmark::State& state) { run_chunks(state, 60, true); }

void BM_OresOnlyDeepChunk(benchmark::State& state) {
    const std::vector<ResolvedOre> ores = base_ores();
    const ChunkArea area = ChunkArea::containing({0, -300, 0});
    // A solid stone chunk stands in for terrain, so the clay row, which looks for sand, finds
    // nothing to replace.
    std::vector<platform::ContentId> stone_chunk(ChunkArea::volume, stone), content;
    std::vector<std::uint8_t> param2(ChunkArea::volume, 0);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // Scattering overwrites stone with ore, so each iteration starts from a full copy. Without
        // it the stone would dwindle and later iterations would have less to do. The copy is part
        // of the measured time.
        content = stone_chunk;
        // The area stays the same and only the seed moves on, which gives other ore positions in
        // each iteration.
        scatter_ores(seed++, area, ores, content, param2);
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

void BM_NoiseMap2D(benchmark::State& state) {
    platform::NoiseParams p;
    p.seed = 112;
    p.octaves = static_cast<int>(state.range(0));
    p.persistence = 0.5;
    p.spread = {150, 150, 150};
    // The result of make is dereferenced at once, so the parameters above must be ones it accepts.
    const Noise noise = *Noise::make(p, world_seed);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(noise.map_2d(x, 0, ChunkArea::side, ChunkArea::side));
        // Moves on by one map width, so no two iterations ask for the same 80 x 80 values.
        x += ChunkArea::side;
    }
    state.SetItemsProcessed(state.iterations() * ChunkArea::side * ChunkArea::side);
}

// A server on a fresh world directory whose registry has the base game's role nodes, their
// "mapgen_" aliases and its sixteen ore scatters.
class GeneratingWorld {
public:
    // seeded_config is static because it runs before any member exists. The nodes, aliases and
    // ores are registered in this body, so they are in place before a caller can emerge a chunk.
    GeneratingWorld() : world_(seeded_config()) {
        engine::Registry& registry = server().registry();
        for (const char* role :
             {"stone", "dirt", "dirt_with_grass", "sand", "desert_sand", "desert_stone", "gravel", "clay",
              "water_source", "lava_source", "tree", "leaves", "apple", "jungletree", "jungleleaves", "junglegrass"}) {
            // For "stone" this defines default:stone and points mapgen_stone at it. The
            // definitions are empty, so water and lava have no liquid or light settings here.
            registry.define_node(std::string("default:") + role, {});
            registry.define_alias(std::string("mapgen_") + role, std::string("default:") + role);
        }
        for (const char* ore_node :
             {"default:stone_with_coal", "default:stone_with_iron", "default:stone_with_mese", "default:mese",
              "default:stone_with_gold", "default:stone_with_diamond", "default:stone_with_copper"})
            registry.define_node(ore_node, {});
        // Works on node names where base_ores works on ids, and turns the flag into text for the
        // definition.
        const auto ore = [&](const char* name, const char* wherein, int scarcity, int count, int size, int lo, int hi,
                             bool abs) {
            platform::OreDef def;
            def.ore = name;
            def.wherein = wherein;
            def.cluster_scarcity = scarcity;
            def.cluster_ore_count = count;
            def.cluster_size = size;
            def.height_min = lo;
            def.height_max = hi;
            def.flags = abs ? "absheight" : "";
            registry.define_ore(def);
        };
        // Hides the id named stone from mapgen_test for the rest of this constructor.
        const char* stone = "default:stone";
        ore("default:stone_with_coal", stone, 512, 8, 3, -31000, 64, false);
        ore("default:stone_with_coal", stone, 13824, 27, 6, -31000, 0, true);
        ore("default:stone_with_iron", stone, 1728, 3, 2, -15, 2, false);
        ore("default:stone_with_iron", stone, 729, 5, 3, -63, -16, false);
        ore("default:stone_with_iron", stone, 343, 5, 3, -31000, -64, true);
        ore("default:stone_with_iron", stone, 13824, 27, 6, -31000, -64, true);
        ore("default:stone_with_mese", stone, 5832, 3, 2, -255, -64, true);
        ore("default:stone_with_mese", stone, 2744, 5, 3, -31000, -256, true);
        ore("default:mese", stone, 46656, 3, 2, -31000, -1024, true);
        ore("default:stone_with_gold", stone, 3375, 3, 2, -255, -64, true);
        ore("default:stone_with_gold", stone, 2197, 5, 3, -31000, -256, true);
        ore("default:stone_with_diamond", stone, 4913, 4, 3, -255, -128, true);
        ore("default:stone_with_diamond", stone, 3375, 4, 3, -31000, -256, true);
        ore("default:stone_with_copper", stone, 1728, 4, 3, -63, -16, false);
        ore("default:stone_with_copper", stone, 729, 5, 3, -31000, -64, true);
        // The one row that replaces sand. Both of its nodes come from the role loop, which is why
        // clay is not in the ore node list.
        ore("default:clay", "default:sand", 3375, 64, 5, -10, 0, false);
    }

    engine::Server& server() { return world_.server(); }
    void forget(const ChunkArea& area) { world_.forget(area); }

private:
    // Sets the seed alone; storage keeps its default, since the save and load benchmarks need it.
    static engine::ServerConfig seeded_config() {
        engine::ServerConfig config;
        config.setting_overrides = {{"fixed_map_seed", "5EEDF00D"}};
        return config;
    }

    bench_world::FreshWorld world_;
};

using bench_world::new_chunk;

// One new chunk per iteration, asked for through Map::emerge_block: the stored-block lookups,
// terrain, ores, the copy into 125 blocks and the (empty) chunk pass list.
void run_emerge(benchmark::State& state, int y) {
    GeneratingWorld world;
    std::int64_t step = 0;
    for (auto _ : state) {
        const ChunkArea area = new_chunk(step++, y);
        // Asking for the first block is enough to bring in the whole chunk, 5 x 5 x 5 blocks of 16
        // nodes a side.
        benchmark::DoNotOptimize(world.server().map().emerge_block(chunk_blocks(area)[0]));
        state.PauseTiming();
        // Dropped with the timer paused, so that chunks do not pile up over the run and the
        // clean-up is not counted.
        world.forget(area);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChunkArea::volume));
}

void BM_EmergeSurfaceChunkWithOres(benchmark::State& state) { run_emerge(state, 0); }
void BM_EmergeDeepChunkWithOres(benchmark::State& state) { run_emerge(state, -300); }

// Writing one freshly generated chunk (125 changed blocks) in the periodic save.
void BM_SaveGeneratedChunk(benchmark::State& state) {
    GeneratingWorld world;
    std::int64_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ChunkArea area = new_chunk(step++, 0);
        // Generation happens with the timer paused and leaves the changed blocks that the save
        // then writes. Forgetting the chunk has to wait until after the save.
        world.server().map().emerge_block(chunk_blocks(area)[0]);
        state.ResumeTiming();
        engine::save_changed_blocks(world.server());
        state.PauseTiming();
        world.forget(area);
        state.ResumeTiming();
    }
}

// Reading back one stored chunk (125 blocks): block by block, each read its own transaction,
// and as one area.
template <bool as_area> void BM_LoadStoredChunk(benchmark::State& state) {
    GeneratingWorld world;
    const ChunkArea area = new_chunk(0, 0);
    engine::Map& map = world.server().map();
    map.emerge_block(chunk_blocks(area)[0]);
    // The order matters: the chunk is generated, written to storage, then forgotten, so the first
    // read below has to go to storage.
    engine::save_changed_blocks(world.server());
    world.forget(area);
    for (auto _ : state) {
        if (as_area) {
            map.emerge_area({area.min().x, area.min().y, area.min().z}, {area.max().x, area.max().y, area.max().z});
        } else {
            for (const engine::BlockPos& bp : chunk_blocks(area)) benchmark::DoNotOptimize(map.load_block(bp));
        }
        state.PauseTiming();
        // Each iteration reads the same chunk, so it must leave memory again while its stored copy
        // remains.
        world.forget(area);
        state.ResumeTiming();
    }
}

}  // namespace

// The explicit names tell the two template instances apart in the results.
BENCHMARK(BM_LoadStoredChunk<false>)->Name("BM_LoadStoredChunkBlockByBlock")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoredChunk<true>)->Name("BM_LoadStoredChunkAsArea")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmergeSurfaceChunkWithOres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmergeDeepChunkWithOres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGeneratedChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresDeepChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainAndOresHighChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OresOnlyDeepChunk)->Unit(benchmark::kMillisecond);
// The argument is the number of octaves, 3 and then 5, which shows how the cost grows with them.
BENCHMARK(BM_NoiseMap2D)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
