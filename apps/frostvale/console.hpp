#pragma once
// The console: reads one line at a time, answers it, and prints what happens in the world.
//
// A line is answered with its result first ("ok", "ok: ...", "error: ..." or the inspection
// lines); the chat lines, forms and log lines that the line caused follow it in the order they
// happened. What happens outside a line (module loading, the shutdown at the end of input) is
// printed at once.
#include <csignal>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/client/client_events.hpp"
#include "engine/core/log.hpp"

namespace engine {
class Server;
}

namespace console {

enum class LineOutcome {
    silent,    // a blank line or a comment: not answered
    answered,  // carried out
    refused,   // answered "error: ..."; nothing changed
    ended,     // `shutdown` ran: no further lines are read
};

class Console {
public:
    // Prints to `out` from now on; the server's log and client events are watched until the
    // console is destroyed.
    Console(engine::Server& server, std::ostream& out);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    LineOutcome run_line(std::string_view line);
    // The end of the input: the server shuts down as `shutdown` does, unanswered. False when
    // the world could not be saved (by this or an earlier shutdown).
    bool finish();
    bool ended() const { return ended_; }

private:
    void print(std::string line);

    engine::Server& server_;
    std::ostream& out_;
    engine::Log::SinkId log_sink_;
    engine::ClientEvents::SinkId event_sink_;
    bool in_line_ = false;
    std::vector<std::string> held_;  // printed after the answer of the line under way
    bool ended_ = false;
};

// Reads lines until the input ends, `shutdown` runs, `stop` is set (a signal) or (strict) a
// line is refused; the server is shut down in every case. Answers the exit status: 1 when
// strict ended it or the final save failed, else 0.
int run_console(Console& console, std::istream& in, bool strict, const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace console
