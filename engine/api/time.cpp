// Deferred calls, game time and time of day.
#include "platform/time.hpp"

#include <cmath>
#include <utility>

#include "engine/core/server.hpp"

namespace platform {

void call_later(double seconds, std::function<void()> operation) {
    engine::Server& server = engine::active();
    if (!operation || server.is_shut_down()) return;
    // NaN and negative delays mean the next step, like 0.
    const double delay = seconds > 0 ? seconds : 0;
    server.scheduler().call_later(server.uptime(), delay, std::move(operation));
}

GameTime game_time() { return static_cast<GameTime>(std::floor(engine::active().world_state().game_time)); }

TimeOfDay time_of_day() { return engine::active().world_state().time_of_day; }

void set_time_of_day(TimeOfDay time) {
    if (!std::isfinite(time)) return;
    engine::active().world_state().time_of_day = engine::wrap_time_of_day(time);
}

}  // namespace platform
