#pragma once
// A fresh server on a temporary world directory, active for the fixture's lifetime.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/core/server.hpp"

namespace frostvale_test {

inline std::filesystem::path fresh_world_dir() {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("frostvale-test-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

class TestServer {
public:
    explicit TestServer(std::vector<engine::ModuleEntry> modules = {}, std::filesystem::path dir = fresh_world_dir(),
                        std::vector<std::pair<std::string, std::string>> settings = {})
        : dir_(std::move(dir)) {
        start(std::move(modules), std::move(settings));
    }
    ~TestServer() {
        stop();
        std::error_code ec;
        if (owns_dir_) std::filesystem::remove_all(dir_, ec);
    }

    engine::Server& server() { return *server_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Saves and drops the server, then starts a new one on the same world directory.
    void restart(std::vector<engine::ModuleEntry> modules = {},
                 std::vector<std::pair<std::string, std::string>> settings = {}) {
        server_->save();
        stop();
        start(std::move(modules), std::move(settings));
    }
    // Drops the server without a save, as a crash would, then starts a new one on the same world.
    void crash_and_restart(std::vector<engine::ModuleEntry> modules = {},
                           std::vector<std::pair<std::string, std::string>> settings = {}) {
        stop();
        start(std::move(modules), std::move(settings));
    }
    void keep_dir() { owns_dir_ = false; }

private:
    void start(std::vector<engine::ModuleEntry> modules, std::vector<std::pair<std::string, std::string>> settings) {
        engine::ServerConfig config;
        config.world_dir = dir_;
        config.modules = std::move(modules);
        config.setting_overrides = std::move(settings);
        server_ = std::make_unique<engine::Server>(std::move(config));
        scope_.emplace(*server_);
        server_->seed_random(1234);
        server_->load_modules();
    }
    void stop() {
        scope_.reset();
        server_.reset();
    }

    std::filesystem::path dir_;
    bool owns_dir_ = true;
    std::unique_ptr<engine::Server> server_;
    std::optional<engine::ServerScope> scope_;
};

}  // namespace frostvale_test
