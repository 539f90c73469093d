#pragma once
// Deferred calls, game time and time of day.
#include <functional>

#include "platform/geometry.hpp"

namespace platform {

// Runs once after the delay, between server steps; 0 = the next step (during loading: after
// every module has loaded). A restart or shutdown forgets it.
void call_later(double seconds, std::function<void()> operation);
GameTime game_time();
TimeOfDay time_of_day();
void set_time_of_day(TimeOfDay time);

} // namespace platform
