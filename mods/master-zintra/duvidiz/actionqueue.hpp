#pragma once
// The action queue: named actions deferred to later server steps, run highest priority first,
// kept over a restart in the world file "zintra_actionqueue".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/value.hpp"

namespace mods::zintra {

using QueueParams = std::vector<platform::Value>;
using QueueFunction = std::function<void(const platform::Position&, const QueueParams&)>;

struct QueuedAction {
    platform::Position pos;
    std::string func;
    QueueParams params;
    double time = 0;                         // seconds still to wait
    std::optional<platform::Value> owcheck;  // overwrite key; absent = never replaced
    double priority = 1;
};

class ActionQueue {
public:
    void add_function(const std::string& name, QueueFunction fn);
    void add_action(const platform::Position& pos, const std::string& func, QueueParams params = {}, double time = 0,
                    std::optional<platform::Value> overwritecheck = {}, double priority = 1);
    // Runs the action's function; an unknown name or a failing function is logged and dropped.
    void execute(const QueuedAction& action) const;
    // One server step of dt seconds.
    void step(double dt);

    const std::vector<QueuedAction>& actions() const { return actions_; }
    bool has_function(const std::string& name) const { return funcs_.count(name) != 0; }
    double startup_counter() const { return startup_counter_; }

    // The world file: read at load, written at shutdown.
    void load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

private:
    std::unordered_map<std::string, QueueFunction> funcs_;
    std::vector<QueuedAction> actions_;
    double startup_counter_ = 0;
    mutable std::string saved_text_;  // the file as last written: an unchanged queue is not rewritten
};

platform::Value action_to_value(const QueuedAction& action);
// A stored action, checked: a position, a text name, finite numbers, a list of parameters.
std::optional<QueuedAction> value_to_action(const platform::Value& value);

} // namespace mods::zintra
