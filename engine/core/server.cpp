/*
 * Builds the server's parts, then drives them through module loading, steps and shutdown. Each of
 * these three phases holds a ServerScope, so code called during it can reach this server through
 * active(). After shutdown has finished, further steps and shutdowns do nothing.
 */
#include "engine/core/server.hpp"

#include <cassert>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/storage/world_saver.hpp"
#include "engine/world/world_step.hpp"

#include <exception>

namespace engine {

namespace {
Server* active_server = nullptr;
}

Server& active() {
    assert(active_server && "no active server");
    return *active_server;
}

bool has_active() { return active_server != nullptr; }

// Scopes nest: each remembers the server it displaced and puts it back, so they must end in
// reverse order of creation.
ServerScope::ServerScope(Server& server) : previous_(active_server) { active_server = &server; }
ServerScope::~ServerScope() { active_server = previous_; }

// The order matters: the Log constructor reads the settings' problems, so settings come first, and
// the world directory must exist before a database file can be opened in it. The world state is
// loaded last, once every part is there.
Server::Server(ServerConfig config) : config_(std::move(config)) {
    if (config_.storage) std::filesystem::create_directories(config_.world_dir);
    settings_ = std::make_unique<Settings>(*this);
    log_ = std::make_unique<Log>(*this);
    registry_ = std::make_unique<Registry>(*this);
    map_ = std::make_unique<Map>(*this);
    objects_ = std::make_unique<Objects>(*this);
    detached_ = std::make_unique<DetachedInventories>(*this);
    database_ = std::make_unique<WorldDatabase>(*this, config_.world_dir / "map.sqlite", config_.storage);
    load_world_state(*this);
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

void Server::save() { save_world(*this); }

bool Server::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log().write("error", std::string(what) + ": " + e.what());
    } catch (...) {
        log().write("error", std::string(what) + ": unknown error");
    }
    return false;
}

// Both clocks advance before anything runs, so deferred calls are judged by the new uptime. A call
// made with delay 0 at uptime 10 is due at 10 and runs in the next step, before that step's world
// updates.
void Server::step(double dtime) {
    if (shut_down_) return;
    ServerScope scope(*this);
    uptime_ += dtime;
    world_state_.game_time += dtime;
    scheduler_.run_due(uptime_, [&](const std::function<void()>& fn) { guarded("deferred call", fn); });
    update_active_area(*this);
    run_node_timers(*this, dtime);
    run_periodic_actions(*this, dtime);
    step_objects(*this, dtime);
    step_players(*this, dtime);
    hooks_.server_step.run_all(dtime);
}

// Handlers run before the save, so their changes to the world are in place when it is written.
// Deferred calls still waiting are dropped, not run.
void Server::shutdown() {
    if (shut_down_) return;
    ServerScope scope(*this);
    for (std::size_t i = 0; i < hooks_.shutdown.size(); ++i) {
        // A copy, since a handler that registers another may reallocate the list; the new one is
        // reached in this same loop.
        auto fn = hooks_.shutdown[i];
        guarded("shutdown handler", fn);
    }
    scheduler_.clear();
    save();
    shut_down_ = true;
}

} // namespace engine
