#pragma once
// The action queue: named actions deferred to later server steps, run highest priority first,
// kept over a restart in the world file "zintra_actionqueue".
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

namespace mods::zintra {

using QueueParams = std::vector<platform::Value>;
using QueueHandler = std::function<void(const platform::Position&, const QueueParams&)>;

// The functions an action may name. The walks' retries, the effector actions and the receptor
// actions belong to the circuits core; the other devices register the rest.
enum class QueueFunction : std::uint8_t {
    receptor_on,   // a source turned on: turn on what its rules link to
    receptor_off,  // a source turned off: turn off what no other source still powers
    turnon,        // a turn-on walk that met an unloaded node, tried again
    turnoff,       // the same for a turn-off walk
    activate,      // an effector's action_on for one input rule
    deactivate,    // an effector's action_off for one input rule
    change,        // an effector's action_change with the new state
    cooldown,      // an overheating node loses one heat
    lc_interrupt,  // a programmable controller's interrupt
};
inline constexpr std::size_t queue_function_count = static_cast<std::size_t>(QueueFunction::lc_interrupt) + 1;

// The name a function has in the stored file; the name's function, if any.
std::string_view queue_function_name(QueueFunction func);
std::optional<QueueFunction> queue_function_named(std::string_view name);

struct QueuedAction {
    platform::Position pos;
    QueueFunction func = QueueFunction::receptor_on;
    QueueParams params;
    double time = 0;                         // seconds still to wait
    std::optional<platform::Value> owcheck;  // overwrite key; absent = never replaced
    double priority = 1;
};

class ActionQueue {
public:
    // Sets what the function runs, replacing an earlier handler.
    void add_function(QueueFunction func, QueueHandler handler);
    void add_action(const platform::Position& pos, QueueFunction func, QueueParams params = {}, double time = 0,
                    std::optional<platform::Value> overwritecheck = {}, double priority = 1);
    // Runs the action's function; a function nobody registered or one that fails is logged and
    // the action dropped.
    void execute(const QueuedAction& action) const;
    // One server step of dt seconds.
    void step(double dt);

    const std::vector<QueuedAction>& actions() const { return actions_; }
    bool has_function(QueueFunction func) const { return static_cast<bool>(handlers_[index(func)]); }
    double startup_counter() const { return startup_counter_; }

    // The world file: read at load, written at shutdown.
    void load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

private:
    static std::size_t index(QueueFunction func) { return static_cast<std::size_t>(func); }
    std::array<QueueHandler, queue_function_count> handlers_;
    std::vector<QueuedAction> actions_;
    double startup_counter_ = 0;
    mutable std::string saved_text_;  // the file as last written: an unchanged queue is not rewritten
};

platform::Value action_to_value(const QueuedAction& action);
// A stored action, checked: a position, the name of a function, finite numbers, a list of
// parameters.
std::optional<QueuedAction> value_to_action(const platform::Value& value);

}  // namespace mods::zintra
