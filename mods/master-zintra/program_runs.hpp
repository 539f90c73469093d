#pragma once
// The time that players' programs (the programmable controller's and the microcontroller's) may
// spend together in one server step. A run that would start once the step's time is spent, or
// while earlier runs still wait, waits for a later step; waiting runs go first, in the order they
// were asked for. Each run keeps its own bound as well, so no step carries more than this time
// and one run. Waiting runs live in memory only: a shutdown drops them.
#include <functional>

namespace mods::zintra::programs {

inline constexpr double RUN_SECONDS_PER_STEP = 0.005;

// Runs `run` now or, past the step's time, on a later step.
void run_or_wait(std::function<void()> run);
// Runs `run` now whatever the step has spent (a form's programming answers at once), counting
// its time against the step.
void run_now(const std::function<void()>& run);
// Registers the step hook that starts each step's time and the waiting runs, once per server;
// the circuits core does it first, so that the hook runs before the action queue's.
void install();
// Runs that wait for a later step.
std::size_t waiting();

}  // namespace mods::zintra::programs
