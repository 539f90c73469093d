/*
 * Builds the server's parts, loads the modules, advances the world and closes it down. The
 * constructor creates the subsystems first, then reads the settings it needs, loads the stored
 * world state and starts the liquids. step moves the clocks and then takes the subsystems through
 * the same dtime, one after another. shutdown runs its handlers, saves, and turns later steps into
 * no-ops. Step handlers, shutdown handlers and deferred calls run through guarded, one at a time.
 */
#include "engine/core/server.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/client/client_events.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/memory_reuse.hpp"
#include "engine/core/settings.hpp"
#include "engine/inventory/detached_inventories.hpp"
#include "engine/light/light_map_observer.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/objects/objects.hpp"
#include "engine/rules/digging.hpp"
#include "engine/server/module_order.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/storage/world_lock.hpp"
#include "engine/world/world_saver.hpp"
#include "engine/util/serialized_table.hpp"
#include "engine/world/active_area.hpp"
#include "engine/world/falling_node.hpp"
#include "engine/world/liquid_flow.hpp"
#include "engine/world/object_storage.hpp"
#include "engine/world/movement_settings.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

constexpr double seconds_per_day = 86400;
// A sum of step lengths falls a little short of the decimal delay it should reach.
constexpr double clock_tolerance = 1e-9;

// The step length's sane range: a shorter step would make `step` lines run millions of steps,
// a longer one skips over whole seconds of the world.
constexpr double min_step_length = 0.001;
constexpr double max_step_length = 10;

// A finite number from the setting, at least `minimum` (and above it unless `minimum_allowed`)
// and at most `maximum`; anything else is reported and the fallback used.
double number_setting(Server& server, std::string_view key, double fallback, double minimum, bool minimum_allowed,
                      double maximum = std::numeric_limits<double>::max()) {
    const auto text = server.settings().get(key);
    // A missing or blank setting is not an error: the fallback is used without a log line.
    const auto first = text ? text->find_first_not_of(" \t") : std::string::npos;
    if (first == std::string::npos) return fallback;
    const auto last = text->find_last_not_of(" \t");
    double value = 0;
    const char* end = text->data() + last + 1;
    const auto [stop, ec] = std::from_chars(text->data() + first, end, value);
    const bool in_range = (value > minimum || (minimum_allowed && value == minimum)) && value <= maximum;
    // The whole trimmed text must be the number: "0.1s" stops at the s, so `stop` differs from
    // `end` and it is refused.
    if (ec == std::errc() && stop == end && std::isfinite(value) && in_range) return value;
    std::string range;
    if (maximum != std::numeric_limits<double>::max())
        range = " (a number from " + number_text(minimum) + " to " + number_text(maximum) + ")";
    server.log().write("error", "setting " + std::string(key) + " = \"" + *text + "\" is not usable" + range + "; " +
                                    number_text(fallback) + " is used");
    return fallback;
}

// Runs every handler of the list, each guarded: one failing handler does not stop the others.
template <class List, class... Args>
void run_guarded(Server& server, const char* what, const List& list, const Args&... args) {
    // The size is read anew each turn, so handlers added during the run are called too.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto handler = list[i];  // a copy: handlers added meanwhile may move the list
        server.guarded(what, [&] { handler(args...); });
    }
}
}  // namespace

Server::Server(ServerConfig config) : config_(std::move(config)) {
    keep_freed_memory_for_reuse();
    if (config_.storage) {
        // The lock is taken before the database in this directory is opened; without storage
        // neither the directory nor the lock is made here.
        std::filesystem::create_directories(config_.world_dir);
        lock_ = std::make_unique<WorldLock>(config_.world_dir);
    }
    // Settings and log must exist before number_setting is called below, as it reads one and
    // writes to the other.
    settings_ = std::make_unique<Settings>(*this);
    log_ = std::make_unique<Log>(*this);
    registry_ = std::make_unique<Registry>(*this);
    map_ = std::make_unique<Map>(*this);
    map_->subscribe(light_map_observer(*this));
    map_->subscribe(object_storage_observer(*this));
    map_->subscribe(liquid_map_observer(*this));
    objects_ = std::make_unique<Objects>(*this);
    define_falling_node_type(*this);
    set_world_dig(&engine::dig_as_world);
    set_player_lists_changed(&engine::craft_preview_follows_lists);
    detached_ = std::make_unique<DetachedInventories>(*this);
    database_ = std::make_unique<WorldDatabase>(*this, config_.world_dir / "map.sqlite", config_.storage);
    client_events_ = std::make_unique<ClientEvents>();
    chunk_generator_ = std::make_unique<mapgen::ChunkGenerator>(*this);
    active_area_ = std::make_unique<ActiveArea>(*this);
    // The member's initial value is passed as the fallback, so an unusable setting leaves it as it
    // was.
    step_length_ = number_setting(*this, "dedicated_server_step", step_length_, min_step_length, true, max_step_length);
    report_unusable_movement_settings(*this);
    time_speed_ = number_setting(*this, "time_speed", time_speed_, 0, true);
    protection_test_ = [](const platform::Position&, std::string_view) { return false; };
    load_world_state(*this);
    start_liquids(*this);
}

// Defaulted here, where the includes make the owned types complete, as unique_ptr needs in order
// to delete them.
Server::~Server() = default;

void Server::load_modules() {
    check_module_order(config_.modules);  // before any module runs
    ServerScope scope(*this);
    loading_ = true;
    for (const auto& module : config_.modules) {
        if (module.load) module.load();
    }
    // Waits for the whole list, so that recipes registered by any module are covered.
    registry().drop_recipes_without_output();
    loading_ = false;
}

bool Server::save() { return save_world(*this); }

void Server::step(double dtime) {
    // `!(dtime > 0)` also refuses NaN, which a test for `dtime <= 0` would let through.
    if (shut_down_ || !(dtime > 0) || !std::isfinite(dtime)) return;
    ServerScope scope(*this);
    uptime_ += dtime;
    world_state_.game_time += dtime;
    // At a time_speed of 72, a step of 0.1 adds 0.1 * 72 / 86400 of a day, so a full day takes
    // 1200 seconds.
    world_state_.time_of_day = wrap_time_of_day(world_state_.time_of_day + dtime * time_speed_ / seconds_per_day);
    // Ten steps of 0.1 from 0 add up to 0.9999999999999999; the tolerance lets a call due at 1 run
    // on the tenth step, not the eleventh.
    scheduler_.run_due(uptime_ + clock_tolerance,
                       [&](const std::function<void()>& fn) { guarded("deferred call", fn); });
    update_active_area(*this);
    run_node_timers(*this, dtime);
    run_periodic_actions(*this, dtime);
    run_liquid_updates(*this, dtime);
    step_objects(*this, dtime);
    step_players(*this, dtime);
    objects().positions_changed();  // the radius search files objects anew
    run_guarded(*this, "server step handler", hooks_.server_step, dtime);
}

bool Server::shutdown() {
    // A repeated call returns the first result without running the handlers or saving again.
    if (shut_down_) return shutdown_saved_;
    ServerScope scope(*this);
    // The handlers come before save, so what they change in the world can still be stored.
    // Deferred calls still waiting after them are dropped, not run.
    run_guarded(*this, "shutdown handler", hooks_.shutdown);
    scheduler_.clear();
    shutdown_saved_ = save();
    shut_down_ = true;
    return shutdown_saved_;
}

}  // namespace engine
