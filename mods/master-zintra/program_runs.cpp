// The players' programs' time per server step and their runs waiting for a later step.
#include "mods/master-zintra/program_runs.hpp"

#include <chrono>
#include <deque>

#include "mods/master-zintra/run_clock.hpp"

#include "platform/hooks.hpp"
#include "platform/module.hpp"

namespace mods::zintra::programs {

namespace {

// Charges the runs of a step to one shared total and queues those that come once it is used up.
// The step hook clears the total and then starts waiting runs from the front until the limit is
// reached. Without install() the total would never be cleared, and once it was spent the queue
// would never drain.
struct ProgramRuns {
    double spent = 0;  // seconds the runs of this step took
    std::deque<std::function<void()>> waiting;
    bool installed = false;
};

ProgramRuns& runs() { return platform::module_state<ProgramRuns>(); }

void timed(const std::function<void()>& run) {
    const auto start = RunClock::now();
    run();
    runs().spent += std::chrono::duration<double>(RunClock::now() - start).count();
}

void start_step() {
    ProgramRuns& r = runs();
    r.spent = 0;
    // The limit is checked between runs only: with runs of 3 ms each and a limit of 5 ms, two
    // start and the third waits.
    while (!r.waiting.empty() && r.spent < RUN_SECONDS_PER_STEP) {
        // The run leaves the queue before it starts, because it may itself ask for a run and so
        // change the queue.
        const std::function<void()> run = std::move(r.waiting.front());
        r.waiting.pop_front();
        timed(run);
    }
}

}  // namespace

void run_or_wait(std::function<void()> run) {
    ProgramRuns& r = runs();
    if (!r.waiting.empty() || r.spent >= RUN_SECONDS_PER_STEP) {
        r.waiting.push_back(std::move(run));
        return;
    }
    timed(run);
}

void run_now(const std::function<void()>& run) { timed(run); }

void install() {
    ProgramRuns& r = runs();
    // A second hook would clear the total twice in a step and so allow more time than the limit.
    if (r.installed) return;
    r.installed = true;
    platform::on_server_step([](double) { start_step(); });
}

std::size_t waiting() { return runs().waiting.size(); }

}  // namespace mods::zintra::programs
