#include "apps/frostvale/stop_signals.hpp"

#include <signal.h>

#include <initializer_list>

namespace console {

namespace {

// The one flag a signal handler may set.
volatile std::sig_atomic_t stop_flag = 0;

void on_stop_signal(int) { stop_flag = 1; }

}  // namespace

void watch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, so the console sees the stop
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    // A write past the file-size limit then fails (and the save says so) instead of killing.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

const volatile std::sig_atomic_t& stop_requested() { return stop_flag; }

}  // namespace console
