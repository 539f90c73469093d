#pragma once
// A server of its own on a fresh world directory, removed again when the benchmark is done, and
// the walk over chunks that gives every iteration land never generated before.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "mods/modules.hpp"

namespace bench_world {

// The whole game on the world of seed 1.
inline engine::ServerConfig game_config() {
    engine::ServerConfig config;
    config.modules = mods::game_modules();
    config.setting_overrides = {{"fixed_map_seed", "1"}};
    return config;
}

// The processor time of the calling thread, in milliseconds.
inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class FreshWorld {
public:
    // `config` gets the fresh directory as its world_dir.
    explicit FreshWorld(engine::ServerConfig config) {
        dir_ = std::filesystem::temp_directory_path() / ("frostvale-bench-" + std::to_string(std::random_device{}()));
        config.world_dir = dir_;
        server_ = std::make_unique<engine::Server>(std::move(config));
        scope_ = std::make_unique<engine::ServerScope>(*server_);
    }
    ~FreshWorld() {
        scope_.reset();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FreshWorld(const FreshWorld&) = delete;
    FreshWorld& operator=(const FreshWorld&) = delete;

    engine::Server& server() { return *server_; }

    // Drops a chunk's blocks from memory without writing them.
    void forget(const engine::mapgen::ChunkArea& area) {
        for (const engine::BlockPos& bp : engine::mapgen::chunk_blocks(area)) {
            server_->map().clear_dirty(bp);
            server_->map().unload_block(bp);
        }
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Server> server_;
    std::unique_ptr<engine::ServerScope> scope_;
};

// A chunk never seen before for each step: rows of 256 chunks along x, side by side in z.
inline engine::mapgen::ChunkArea new_chunk(std::int64_t step, int y) {
    using engine::mapgen::ChunkArea;
    return ChunkArea::containing(
        {static_cast<int>((step % 256) * ChunkArea::side), y, static_cast<int>((step / 256) * ChunkArea::side)});
}

}  // namespace bench_world
