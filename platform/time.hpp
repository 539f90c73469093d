#pragma once
// Deferred calls, game time and time of day.
#include <functional>

#include "platform/geometry.hpp"

namespace platform {

// Runs once after the delay, between server steps; 0 = the next step (during loading: after
// every module has loaded). A negative or NaN delay is 0. A restart or shutdown forgets it; after
// shutdown, and for an empty operation, nothing is kept.
void call_later(double seconds, std::function<void()> operation);
// Whole seconds of game time.
GameTime game_time();
TimeOfDay time_of_day();
// Wrapped into 0..1; a time that is not finite is refused.
void set_time_of_day(TimeOfDay time);

}  // namespace platform
