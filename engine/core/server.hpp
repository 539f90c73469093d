#pragma once
// The engine's server: owns every component of one running world.
#include <any>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/hooks.hpp"
#include "engine/core/scheduler.hpp"
#include "platform/module.hpp"
#include "platform/protection.hpp"

namespace engine {

class Settings;
class Log;
class Registry;
class Map;
class Objects;
class DetachedInventories;
class WorldDatabase;
class ClientEvents;
class ActiveArea;
class WorldLock;
namespace mapgen {
class ChunkGenerator;
}

using platform::ModuleEntry;

// The world's own values, kept over restarts.
struct WorldState {
    std::uint64_t seed = 0;
    double game_time = 0;       // seconds since the world was created
    double time_of_day = 0.25;  // 0 midnight, 0.5 noon
};

struct ServerConfig {
    std::filesystem::path world_dir;
    std::vector<std::pair<std::string, std::string>> setting_overrides;  // --set key=value
    std::vector<ModuleEntry> modules;                                    // in load order
    bool storage = true;  // false = nothing is read from or written to disk, and no lock taken
};

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Settings& settings() { return *settings_; }
    Log& log() { return *log_; }
    Registry& registry() { return *registry_; }
    Map& map() { return *map_; }
    Objects& objects() { return *objects_; }
    DetachedInventories& detached() { return *detached_; }
    WorldDatabase& database() { return *database_; }
    // Observers of what players are shown (chat lines, forms).
    ClientEvents& client_events() { return *client_events_; }
    // The map generator (the map's source of new blocks) and the loading around players.
    mapgen::ChunkGenerator& chunk_generator() { return *chunk_generator_; }
    ActiveArea& active_area() { return *active_area_; }

    WorldState& world_state() { return world_state_; }
    Hooks& hooks() { return hooks_; }
    const std::filesystem::path& world_dir() const { return config_.world_dir; }
    const ServerConfig& config() const { return config_; }
    const std::vector<ModuleEntry>& modules() const { return config_.modules; }

    // Runs every module's entry in order; the server must be the active one. Throws
    // std::invalid_argument, running none, when a module needs one not loaded before it.
    void load_modules();
    bool loading() const { return loading_; }

    // One server step of dtime seconds; see docs/engine.md for the order of its parts.
    void step(double dtime);
    // The step length (setting dedicated_server_step, default 0.1 s).
    double step_length() const { return step_length_; }
    // Game days per real day (setting time_speed, default 72: a day lasts 20 minutes).
    double time_speed() const { return time_speed_; }
    // Runs the shutdown handlers, drops pending deferred calls and saves. Safe to call twice.
    // False when the final save failed.
    bool shutdown();
    bool is_shut_down() const { return shut_down_; }
    Scheduler& scheduler() { return scheduler_; }
    // Seconds of step time since this server started.
    double uptime() const { return uptime_; }

    // Runs one game callback; an exception stops that action only and is logged at level
    // "error" with what was running. Answers false when the callback failed.
    bool guarded(const char* what, const std::function<void()>& fn);

    // The protection test in place; the engine's own answers false everywhere.
    const platform::ProtectionTest& protection_test() const { return protection_test_; }
    void set_protection_test(platform::ProtectionTest test) { protection_test_ = std::move(test); }

    // Digs the node at pos as the world does, with no digger (falling and attached nodes): the
    // rules' dig, which the server installs, so that the layers below the rules may ask for it.
    using WorldDig = void (*)(Server& server, const platform::Position& pos);
    void dig_as_world(const platform::Position& pos) {
        if (world_dig_) world_dig_(*this, pos);
    }
    void set_world_dig(WorldDig dig) { world_dig_ = dig; }

    // Tells the client that the lists of the player of that name changed, so that its craft
    // preview follows: the client's, which the server installs, so that the layers below the
    // client may change inventories.
    using PlayerListsChanged = void (*)(Server& server, std::string_view player_name);
    void player_lists_changed(std::string_view player_name) {
        if (player_lists_changed_) player_lists_changed_(*this, player_name);
    }
    void set_player_lists_changed(PlayerListsChanged changed) { player_lists_changed_ = changed; }

    // A new handle for a sound played.
    int next_sound_handle() { return ++last_sound_handle_; }

    // Writes every changed block, the players and the world's clock to the database; false
    // (reported) when that failed.
    bool save();

    // The game's unseeded random source; tests may seed it.
    std::mt19937_64& random() { return random_; }
    void seed_random(std::uint64_t seed) { random_.seed(seed); }

    // The table of a module, created on first use and owned by the server.
    template <class T> T& module_table() {
        return *static_cast<T*>(
            state_slot(&platform::detail::module_state_key<T>, &platform::detail::make_module_state<T>));
    }
    // The object kept under `key`, made by `make` on first use.
    void* state_slot(const void* key, std::shared_ptr<void> (*make)()) {
        if (key != last_table_key_) {
            auto& slot = module_tables_[key];
            if (!slot) slot = make();
            last_table_key_ = key;
            last_table_ = slot.get();
        }
        return last_table_;
    }

private:
    ServerConfig config_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Map> map_;
    std::unique_ptr<Objects> objects_;
    std::unique_ptr<DetachedInventories> detached_;
    std::unique_ptr<WorldLock> lock_;  // held while the world is open (with storage)
    std::unique_ptr<WorldDatabase> database_;
    std::unique_ptr<ClientEvents> client_events_;
    WorldState world_state_;
    Hooks hooks_;
    // Keyed by the address of module_state_key<T>: one object per type, so no name is hashed.
    std::unordered_map<const void*, std::shared_ptr<void>> module_tables_;
    // The table asked for last, so runs of calls for one table (light on every node written)
    // skip the lookup. Tables live as long as the server.
    const void* last_table_key_ = nullptr;
    void* last_table_ = nullptr;
    std::mt19937_64 random_{std::random_device{}()};
    Scheduler scheduler_;
    double uptime_ = 0;
    double step_length_ = 0.1;
    double time_speed_ = 72;
    platform::ProtectionTest protection_test_;
    int last_sound_handle_ = 0;
    WorldDig world_dig_ = nullptr;
    PlayerListsChanged player_lists_changed_ = nullptr;
    bool loading_ = false;
    bool shut_down_ = false;
    bool shutdown_saved_ = true;
    // Last, so they go first: the generator unhooks itself from the map.
    std::unique_ptr<mapgen::ChunkGenerator> chunk_generator_;
    std::unique_ptr<ActiveArea> active_area_;
};

// A time of day brought into 0..1 (1.25 is 0.25).
double wrap_time_of_day(double time);

namespace detail {
extern Server* active_server;  // set by ServerScope
}

// The one active server, on which the platform operations act.
inline Server& active() {
    assert(detail::active_server && "no active server");
    return *detail::active_server;
}
bool has_active();

// Installs a server as the active one for its lifetime.
class ServerScope {
public:
    explicit ServerScope(Server& server);
    ~ServerScope();
    ServerScope(const ServerScope&) = delete;
    ServerScope& operator=(const ServerScope&) = delete;

private:
    Server* previous_;
};

}  // namespace engine
