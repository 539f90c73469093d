// The action queue: adding with keyed replacement, the step that runs due actions highest
// priority first, and the world file kept over a restart.
#include "mods/master-zintra/duvidiz/actionqueue.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>

#include "mods/master-zintra/duvidiz/rules.hpp"
#include "mods/master-zintra/duvidiz/settings.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/hooks.hpp"
#include "platform/settings.hpp"

namespace mods::zintra {

using platform::Value;

namespace {
// By QueueFunction; the words the stored file holds, never to change.
constexpr std::array<std::string_view, queue_function_count> function_names{
    "receptor_on", "receptor_off", "turnon", "turnoff", "activate", "deactivate", "change", "cooldown", "lc_interrupt",
};
}  // namespace

// The enum value is the index, so the names must stand in the order of QueueFunction; a new
// function needs its name at the same place in the array.
std::string_view queue_function_name(QueueFunction func) { return function_names[static_cast<std::size_t>(func)]; }

// An unknown word gives an empty result, which makes value_to_action refuse the stored entry.
std::optional<QueueFunction> queue_function_named(std::string_view name) {
    for (std::size_t i = 0; i < function_names.size(); ++i)
        if (function_names[i] == name) return static_cast<QueueFunction>(i);
    return std::nullopt;
}

void ActionQueue::add_function(QueueFunction func, QueueHandler handler) {
    handlers_[index(func)] = std::move(handler);
}

// A new action with a key replaces the first waiting one that has the same position and an equal
// key, even if that one names another function. The new action goes to the end, so it also loses
// the old one's place among equal priorities. Without a key it is simply added.
void ActionQueue::add_action(const platform::Position& pos, QueueFunction func, QueueParams params, double time,
                             std::optional<Value> overwritecheck, double priority) {
    QueuedAction action{pos, func, std::move(params), time, std::move(overwritecheck), priority};
    if (action.owcheck) {
        const auto same = std::find_if(actions_.begin(), actions_.end(), [&](const QueuedAction& old) {
            return old.owcheck && old.pos == action.pos && cmpAny(*action.owcheck, *old.owcheck);
        });
        if (same != actions_.end()) actions_.erase(same);
    }
    actions_.push_back(std::move(action));
}

void ActionQueue::execute(const QueuedAction& action) const {
    const auto name = [&] { return std::string(queue_function_name(action.func)); };
    if (!has_function(action.func)) {
        platform::write_log("error", "Duvidiz: dropped queued action \"" + name() + "\" at " +
                                         platform::position_text(action.pos) + ": no such function");
        return;
    }
    const QueueHandler call = handlers_[index(action.func)];  // the action may register functions
    // A failing action is caught here, so the other actions due in the same step still run.
    try {
        call(action.pos, action.params);
    } catch (const std::exception& e) {
        platform::write_log("error", "Duvidiz: queued action \"" + name() + "\" at " +
                                         platform::position_text(action.pos) + " failed: " + e.what());
    }
}

void ActionQueue::step(double dt) {
    startup_counter_ += dt;
    // Until the resume time has passed, actions neither run nor count down, so a queue read from
    // the world file keeps its waiting times through the start.
    if (startup_counter_ < DUVIDIZ_RESUMETIME) return;
    std::vector<QueuedAction> pending;
    // The list is emptied before any handler runs. Handlers may then add actions without
    // disturbing the loop over the due ones, and an action already due in this step can no longer
    // be replaced by a new one.
    pending.swap(actions_);
    std::vector<QueuedAction> due;
    for (auto& action : pending) {
        // The time is tested before it is reduced, so an action runs on the step after its time is
        // used up. With 0.25 s to wait and steps of 0.1 s it goes to 0.15, 0.05 and -0.05, and
        // runs on the fourth step.
        if (action.time > 0) {
            action.time -= dt;
            actions_.push_back(std::move(action));
        } else {
            due.push_back(std::move(action));
        }
    }
    // Highest priority first, equals in the order they were added; what the actions add goes
    // to the new pending list and waits for a later step.
    std::stable_sort(due.begin(), due.end(),
                     [](const QueuedAction& a, const QueuedAction& b) { return a.priority > b.priority; });
    for (const auto& action : due) execute(action);
}

// The counterpart of value_to_action: the field names and the parameter numbering from 1 must
// match in both. An action without a key is stored without "owcheck", and so stays without one
// when read back.
Value action_to_value(const QueuedAction& action) {
    Value v = Value::table();
    v.set("pos", position_to_value(action.pos));
    v.set("func", std::string(queue_function_name(action.func)));
    Value params = Value::table();
    for (std::size_t i = 0; i < action.params.size(); ++i)
        params.set(static_cast<double>(i + 1), action.params[i]);  // a nil leaves a gap, read back as nil
    v.set("params", std::move(params));
    v.set("time", action.time);
    if (action.owcheck) v.set("owcheck", *action.owcheck);
    v.set("priority", action.priority);
    return v;
}

namespace {
// Looks through nested tables, keys included, for infinity and NaN. Nesting deeper than 32 levels
// also counts as a failure, which keeps the recursion bounded.
bool finite_values(const Value& v, int depth = 0) {
    if (depth > 32) return false;
    if (v.is_number()) return std::isfinite(v.as_number());
    if (!v.is_table()) return true;
    for (const auto& [key, value] : v.entries())
        if (!finite_values(key, depth + 1) || !finite_values(value, depth + 1)) return false;
    return true;
}
}  // namespace

// Everything is checked before the action is built, and a single bad field refuses the whole
// entry. A missing parameter list means no parameters and a missing priority means 1.
std::optional<QueuedAction> value_to_action(const Value& value) {
    if (!value.is_table()) return std::nullopt;
    const auto pos = value_to_position(value.get("pos"));
    const Value& func = value.get("func");
    const Value& params = value.get("params");
    const Value& time = value.get("time");
    const Value& priority = value.get("priority");
    if (!pos || !func.is_text() || !(params.is_nil() || params.is_table())) return std::nullopt;
    const auto named = queue_function_named(func.as_text());
    if (!named) return std::nullopt;
    if (!(time.is_nil() || time.is_number()) || !(priority.is_nil() || priority.is_number())) return std::nullopt;
    // An infinite time would never run out, and a NaN priority would break the ordering that the
    // sort in step relies on.
    if (!finite_values(params) || !finite_values(time) || !finite_values(priority) ||
        !finite_values(value.get("owcheck")))
        return std::nullopt;
    QueuedAction action;
    action.pos = *pos;
    action.func = *named;
    double top = 0;
    for (const auto& [key, v] : params.entries()) {
        // Keys must be whole numbers from 1 to 64. The upper limit matters because the list is
        // filled up to its highest key, so one huge key would otherwise create a huge list.
        if (!key.is_number() || key.as_number() < 1 || std::floor(key.as_number()) != key.as_number() ||
            key.as_number() > 64)
            return std::nullopt;
        top = std::max(top, key.as_number());
    }
    // Gaps are filled so that each parameter keeps its place: keys 1 and 3 give three parameters
    // with nil as the second.
    for (int i = 1; i <= static_cast<int>(top); ++i) action.params.push_back(params.get(i));
    action.time = time.as_number();
    action.priority = priority.is_nil() ? 1 : priority.as_number();
    if (!value.get("owcheck").is_nil()) action.owcheck = value.get("owcheck");
    return action;
}

// A missing or blank file means that nothing is pending. Entries are appended in file order
// without keyed replacement, which keeps the stored order among equal priorities.
void ActionQueue::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // A file that could not be opened ends up here as well, since the stream is then in a failed
    // state.
    if (!in.good() && !in.eof()) {
        platform::write_log("error", "Duvidiz: cannot read " + file.string());
        return;
    }
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) return;
    const auto value = platform::deserialize_value(content);
    // The array part has to cover the whole table: a value with any other keys is refused as a
    // whole, not read in part.
    if (!value || !value->is_table() || value->array().size() != value->size()) {
        // Kept aside under a name of its own, so that the next save does not lose it.
        auto aside = file;
        aside += ".unreadable";
        // Tries ".unreadable", then ".unreadable-1", ".unreadable-2" and so on until a name is
        // free, so files set aside earlier are not overwritten.
        for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
            aside = file;
            aside += ".unreadable-" + std::to_string(n);
        }
        if (platform::world_is_stored()) std::filesystem::rename(file, aside, ec);
        platform::write_log("error", "Duvidiz: the pending actions in " + file.string() + " cannot be read; kept as " +
                                         aside.filename().string());
        return;
    }
    for (const Value& entry : value->array()) {
        auto action = value_to_action(entry);
        // Only the bad entry is lost; the others in the list still load.
        if (!action) {
            platform::write_log("error",
                                "Duvidiz: dropped an unreadable pending action: " + platform::debug_text(entry));
            continue;
        }
        actions_.push_back(std::move(*action));
    }
}

// The queue is turned into text, compared with the last text written, and sent through a temporary
// file. The old file therefore stays in place until the new one is complete.
void ActionQueue::save(const std::filesystem::path& file) const {
    if (!platform::world_is_stored()) return;
    Value list = Value::table();
    // The remaining time is stored, so after a restart an action waits only for what was left.
    for (const auto& action : actions_) list.push(action_to_value(action));
    const std::string text = platform::serialize_value(list);
    std::error_code ec;
    // Equal text alone is not enough: if the file has disappeared, it is written again.
    if (text == saved_text_ && std::filesystem::exists(file, ec)) return;
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a write error shows up in the test below, before the
        // rename can replace the good file.
        out.close();
        if (!out) {
            platform::write_log("error", "Duvidiz: cannot write " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    // The text is remembered only after the rename has worked, so a failed save is tried again
    // next time even if the queue has not changed.
    if (ec) platform::write_log("error", "Duvidiz: cannot write " + file.string() + ": " + ec.message());
    else saved_text_ = text;
}

}  // namespace mods::zintra

namespace mods::duvidiz_files {

// The file is loaded before the step hook is registered. The save hook holds its own copy of the
// path, as it runs long after this function has returned.
void actionqueue() {
    const auto file = platform::world_dir() / "zintra_actionqueue";
    zintra::zintra().queue.load(file);
    platform::on_server_step([](double dt) { zintra::zintra().queue.step(dt); });
    // Stored with every save of the world, so that the stored queue belongs to the stored map.
    platform::on_world_saved([file] { zintra::zintra().queue.save(file); });
}

}  // namespace mods::duvidiz_files
