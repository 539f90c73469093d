#include "engine/core/server.hpp"

#include <cassert>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"

namespace engine {

namespace {
Server* active_server = nullptr;
}

Server& active() {
    assert(active_server && "no active server");
    return *active_server;
}

bool has_active() { return active_server != nullptr; }

ServerScope::ServerScope(Server& server) : previous_(active_server) { active_server = &server; }
ServerScope::~ServerScope() { active_server = previous_; }

Server::Server(ServerConfig config) : config_(std::move(config)) {
    if (config_.storage) std::filesystem::create_directories(config_.world_dir);
    settings_ = std::make_unique<Settings>(*this);
    log_ = std::make_unique<Log>(*this);
    registry_ = std::make_unique<Registry>(*this);
    map_ = std::make_unique<Map>(*this);
    objects_ = std::make_unique<Objects>(*this);
    detached_ = std::make_unique<DetachedInventories>(*this);
    database_ = std::make_unique<WorldDatabase>(*this, config_.world_dir / "map.sqlite", config_.storage);
}

Server::~Server() = default;

void Server::load_modules() {
    ServerScope scope(*this);
    loading_ = true;
    for (const auto& module : config_.modules) {
        if (module.load) module.load();
    }
    loading_ = false;
}

void Server::save() {}

} // namespace engine
