// Speed of the map's hot paths over a loaded 100x100x100 box: bulk copies through a
// VoxelBuffer, single-node writes and reads, and a memset and a memcpy of the same blocks'
// content arrays as the yardsticks for the bulk commit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/voxel_region.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace {

constexpr int box = 100;
constexpr std::int64_t box_nodes = std::int64_t{box} * box * box;

// One server for the whole run, without storage, with the box loaded.
struct World {
    World() {
        engine::ServerConfig config;
        config.world_dir = std::filesystem::temp_directory_path() / "frostvale-voxel-bench";
        config.storage = false;
        server = std::make_unique<engine::Server>(std::move(config));
        scope = std::make_unique<engine::ServerScope>(*server);
        platform::define_node("bench:stone", {});
        platform::define_node("bench:cobble", {});
        platform::define_node("bench:dirt_with_grass_cover", {});
        server->map().emerge_area({0, 0, 0}, {box - 1, box - 1, box - 1});
    }
    std::unique_ptr<engine::Server> server;
    std::unique_ptr<engine::ServerScope> scope;
};

World& world() {
    static World w;
    return w;
}

void per_node(benchmark::State& state) {
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(box_nodes) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const platform::Position box_min{0, 0, 0};
const platform::Position box_max{box - 1, box - 1, box - 1};

// Loads the box into the buffer and stages every node as `id`.
void load_and_fill(platform::VoxelBuffer& buffer, platform::ContentId id) {
    platform::load_region(buffer, box_min, box_max);
    auto list = platform::get_content_ids(buffer);
    std::fill(list.raw().begin(), list.raw().end(), id);
    platform::set_content_ids(buffer, std::move(list));
}

// Load, fill every node, commit: the whole bulk edit.
void BM_BufferLoadFillCommit(benchmark::State& state) {
    world();
    const platform::ContentId ids[2] = {platform::node_content_id("bench:stone"),
                                        platform::node_content_id("bench:cobble")};
    int turn = 0;
    for (auto _ : state) {
        platform::VoxelBuffer buffer = platform::open_voxel_buffer();
        load_and_fill(buffer, ids[turn ^= 1]);
        platform::commit_region(buffer);
        benchmark::ClobberMemory();
    }
    per_node(state);
}
BENCHMARK(BM_BufferLoadFillCommit)->Unit(benchmark::kMillisecond);

// The commit alone, each time changing every node: the platform call, with whatever the
// engine does after writing (light), and the map's own bulk write.
template <bool map_only> void BM_BufferCommit(benchmark::State& state) {
    world();
    const platform::ContentId ids[2] = {platform::node_content_id("bench:stone"),
                                        platform::node_content_id("bench:cobble")};
    int turn = 0;
    platform::VoxelBuffer buffer;  // freed outside the timed part
    for (auto _ : state) {
        state.PauseTiming();
        load_and_fill(buffer, ids[turn ^= 1]);
        state.ResumeTiming();
        if constexpr (map_only) engine::commit_region(world().server->map(), buffer);
        else platform::commit_region(buffer);
        benchmark::ClobberMemory();
    }
    per_node(state);
}
BENCHMARK(BM_BufferCommit<false>)->Name("BM_BufferCommit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferCommit<true>)->Name("BM_MapCommit")->Unit(benchmark::kMillisecond);

void BM_BufferLoad(benchmark::State& state) {
    world();
    for (auto _ : state) {
        platform::VoxelBuffer buffer;
        platform::load_region(buffer, box_min, box_max);
        benchmark::DoNotOptimize(buffer.content.raw().data());
    }
    per_node(state);
}
// The commit alone, warm: the staged list alternates between two fills without reloading.
template <bool map_only> void BM_WarmCommit(benchmark::State& state) {
    world();
    const platform::ContentId ids[2] = {platform::node_content_id("bench:stone"),
                                        platform::node_content_id("bench:cobble")};
    platform::VoxelBuffer buffer;
    platform::load_region(buffer, box_min, box_max);
    platform::ContentList lists[2] = {platform::get_content_ids(buffer), platform::get_content_ids(buffer)};
    for (int k = 0; k < 2; ++k) std::fill(lists[k].raw().begin(), lists[k].raw().end(), ids[k]);
    int turn = 0;
    for (auto _ : state) {
        buffer.staged = std::move(lists[turn]);
        if constexpr (map_only) engine::commit_region(world().server->map(), buffer);
        else platform::commit_region(buffer);
        lists[turn] = std::move(*buffer.staged);
        turn ^= 1;
        benchmark::ClobberMemory();
    }
    per_node(state);
}
BENCHMARK(BM_WarmCommit<false>)->Name("BM_WarmBufferCommit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmCommit<true>)->Name("BM_WarmMapCommit")->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BufferLoad)->Unit(benchmark::kMillisecond);

// The yardstick: memset of the content arrays of the blocks the box covers.
void BM_MemsetBlockContent(benchmark::State& state) {
    auto& map = world().server->map();
    std::vector<engine::MapBlock*> blocks;
    for (const auto& bp : map.loaded_blocks()) blocks.push_back(map.block(bp));
    int turn = 0;
    for (auto _ : state) {
        const int value = (turn ^= 1) ? 2 : 3;
        for (engine::MapBlock* b : blocks) std::memset(b->content.data(), value, sizeof(b->content));
        benchmark::ClobberMemory();
    }
    per_node(state);
}
BENCHMARK(BM_MemsetBlockContent)->Unit(benchmark::kMillisecond);

// The commit's yardstick: memcpy of the staged list into the content arrays of the blocks
// the box covers, a block's worth at a time, after the same load and staging as the commit.
void BM_MemcpyBlockContent(benchmark::State& state) {
    auto& map = world().server->map();
    std::vector<engine::MapBlock*> blocks;
    const int last = (box - 1) / engine::block_size;
    for (int z = 0; z <= last; ++z)
        for (int y = 0; y <= last; ++y)
            for (int x = 0; x <= last; ++x) blocks.push_back(map.block({x, y, z}));
    const platform::ContentId ids[2] = {platform::node_content_id("bench:stone"),
                                        platform::node_content_id("bench:cobble")};
    int turn = 0;
    platform::VoxelBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        load_and_fill(buffer, ids[turn ^= 1]);
        state.ResumeTiming();
        const platform::ContentId* from = buffer.staged->raw().data();
        for (engine::MapBlock* b : blocks) {
            std::memcpy(b->content.data(), from, sizeof(b->content));
            from += engine::block_volume;
        }
        benchmark::ClobberMemory();
    }
    per_node(state);
}
BENCHMARK(BM_MemcpyBlockContent)->Unit(benchmark::kMillisecond);

void BM_WriteNode(benchmark::State& state) {
    world();
    const platform::NodeRecord records[2] = {{"bench:stone", 0, 0}, {"bench:cobble", 0, 0}};
    int turn = 0;
    for (auto _ : state) {
        const platform::NodeRecord& record = records[turn ^= 1];
        for (int z = 0; z < box; ++z)
            for (int y = 0; y < box; ++y)
                for (int x = 0; x < box; ++x) platform::write_node({double(x), double(y), double(z)}, record);
    }
    per_node(state);
}
BENCHMARK(BM_WriteNode)->Unit(benchmark::kMillisecond);

// Reads over the box filled with one node type: a name that fits a string's inline buffer and
// one longer than that.
void BM_ReadNode(benchmark::State& state) {
    world();
    const char* const name = state.range(0) ? "bench:dirt_with_grass_cover" : "bench:stone";
    {
        platform::VoxelBuffer buffer = platform::open_voxel_buffer();
        platform::load_region(buffer, box_min, box_max);
        auto list = platform::get_content_ids(buffer);
        std::fill(list.raw().begin(), list.raw().end(), platform::node_content_id(name));
        platform::set_content_ids(buffer, std::move(list));
        platform::commit_region(buffer);
    }
    for (auto _ : state) {
        for (int z = 0; z < box; ++z)
            for (int y = 0; y < box; ++y)
                for (int x = 0; x < box; ++x) {
                    auto node = platform::read_node({double(x), double(y), double(z)});
                    benchmark::DoNotOptimize(node);
                }
    }
    per_node(state);
}
BENCHMARK(BM_ReadNode)->ArgName("long_name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
