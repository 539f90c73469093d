#pragma once
// Registered handlers of the engine's events, in registration order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"
#include "platform/stack.hpp"
#include "platform/world_records.hpp"

namespace engine {

// A list of handlers that may grow while it is being run: handlers added during a run join
// at the end and are called in the same run.
template <class Fn> class HandlerList {
public:
    void add(Fn fn) { handlers_.push_back(std::move(fn)); }
    std::size_t size() const { return handlers_.size(); }
    const Fn& operator[](std::size_t i) const { return handlers_[i]; }

    // Calls every handler with the arguments.
    template <class... Args> void run_all(Args&&... args) const {
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            Fn fn = handlers_[i];  // a copy: the list may reallocate while fn runs
            fn(args...);
        }
    }
    // Calls every handler; true when any answered true.
    template <class... Args> bool run_any(Args&&... args) const {
        bool any = false;
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            Fn fn = handlers_[i];
            if (fn(args...)) any = true;
        }
        return any;
    }
    // Calls handlers until one answers true.
    template <class... Args> bool run_until_true(Args&&... args) const {
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            Fn fn = handlers_[i];
            if (fn(args...)) return true;
        }
        return false;
    }

private:
    std::vector<Fn> handlers_;
};

struct Hooks {
    using PlayerFn = std::function<void(platform::ObjectHandle)>;

    HandlerList<std::function<void(double)>> server_step;
    HandlerList<PlayerFn> new_player;
    HandlerList<PlayerFn> player_join;
    HandlerList<PlayerFn> player_leave;
    HandlerList<PlayerFn> player_death;
    HandlerList<std::function<bool(platform::ObjectHandle)>> player_respawn;
    HandlerList<std::function<bool(const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle,
                                   const platform::NodeRecord&, const platform::StackValue&)>>
        node_placed;
    HandlerList<std::function<void(const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle)>>
        node_dug;
    HandlerList<std::function<void(const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle)>>
        node_punched;
    HandlerList<std::function<bool(platform::ObjectHandle, const std::string&, const platform::FormFields&)>>
        form_fields;
    HandlerList<std::function<void(const platform::Position&, const platform::Position&, std::uint64_t)>>
        chunk_generated;
    HandlerList<std::function<void(const platform::MapGeneratorParams&)>> mapgen_init;
    HandlerList<std::function<void()>> shutdown;
    HandlerList<std::function<void()>> world_saved;
};

}  // namespace engine
