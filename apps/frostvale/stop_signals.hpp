#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask the console to stop: it then shuts the
// server down as `shutdown` does (handlers run, the world is saved) before the program exits.
// SIGXFSZ is ignored: a write past the file-size limit fails like one on a full disk.
#include <csignal>

namespace console {

// Installs the handlers; a read of standard input under way is interrupted by the signal.
void watch_stop_signals();
// Set once a stop signal arrived.
const volatile std::sig_atomic_t& stop_requested();

}  // namespace console
