#pragma once
// The clock that players' programs' time is counted on: the processor time of the calling
// thread. A run is charged for the work it does, not for the time other processes of a busy
// machine hold the processor.
#include <chrono>
#include <ctime>

namespace mods::zintra {

struct RunClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<RunClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

}  // namespace mods::zintra
