#pragma once
// One running game per fuzzing process: every module loaded, on a world directory of its own
// that keeps nothing in storage. Built on first use and kept for the process's life, so each
// input pays only for its own work.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "apps/frostvale/console.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "mods/modules.hpp"

namespace fuzz {

class Game {
public:
    engine::Server& server() { return *server_; }
    console::Console& console() { return *console_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Runs a setup line; a refused one stops the process, since every input would test nothing.
    void must_run(std::string_view line) {
        if (console_->run_line(line) == console::LineOutcome::refused) {
            std::cerr << "fuzz setup refused: " << line << '\n';
            std::abort();
        }
    }
    void step(double seconds) { server_->step(seconds); }
    // Unloads every block once more than `most` are loaded, so that inputs reaching far across
    // the world do not add up.
    void forget_blocks_beyond(std::size_t most) {
        if (server_->map().loaded_count() <= most) return;
        for (const auto& pos : server_->map().loaded_blocks()) server_->map().unload_block(pos);
    }

    static Game& get() {
        static Game* const game = new Game;  // kept to the end: no shutdown races the fuzzer's exit
        return *game;
    }

private:
    Game()
        : dir_(std::filesystem::temp_directory_path() / ("frostvale-fuzz-" + std::to_string(::getpid()))),
          out_(std::getenv("FROSTVALE_FUZZ_VERBOSE") ? std::cerr.rdbuf() : nullptr) {
        std::filesystem::create_directories(dir_);
        engine::ServerConfig config;
        config.world_dir = dir_;
        config.modules = mods::game_modules();
        config.storage = false;
        server_ = std::make_unique<engine::Server>(std::move(config));
        scope_.emplace(*server_);
        server_->seed_random(1);
        console_ = std::make_unique<console::Console>(*server_, out_);
        server_->log().remove_sink(engine::Log::stderr_sink);
        server_->load_modules();
        server_->step(0.1);
    }

    std::filesystem::path dir_;
    std::ostream out_;
    std::unique_ptr<engine::Server> server_;
    std::optional<engine::ServerScope> scope_;
    std::unique_ptr<console::Console> console_;
};

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
