/*
 * Runs console lines against a server and keeps their output in order. run_line hands the words to
 * the verb groups, prints the answer, then prints what the server logged or showed to players
 * meanwhile. Those events arrive through two sinks that call print, which holds them back while a
 * verb is running and writes them at once otherwise. run_console feeds in the lines and shuts the
 * server down on every normal way out.
 */
#include "apps/frostvale/console.hpp"

#include <exception>
#include <istream>

#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/event_lines.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/core/server.hpp"

namespace console {

namespace {

// The first group that recognises the line answers it, so the order settles which group gets a
// word known to several. The player verbs come last; there the verb is the second word, hence the
// two different refusals.
Answer dispatch(VerbContext& context, const Words& words) {
    if (auto answer = run_operator_verb(context, words)) return *answer;
    if (auto answer = run_inspection_verb(context, words)) return *answer;
    if (auto answer = run_winter_verb(context, words)) return *answer;
    if (auto answer = run_reference_verb(context, words)) return *answer;
    if (auto answer = run_player_verb(context, words)) return *answer;
    if (words.size() == 1) return Answer::refused("unknown verb \"" + std::string(words[0]) + "\"");
    return Answer::refused("\"" + std::string(words[0]) + "\" is not a verb and \"" + std::string(words[1]) +
                           "\" is not a player verb");
}

}  // namespace

// Both sinks capture `this`, which is why the class is not copyable and the destructor must remove
// them.
Console::Console(engine::Server& server, std::ostream& out)
    : server_(server),
      out_(out),
      log_sink_(server.log().add_sink(
          [this](std::string_view level, std::string_view text) { print(log_line(level, text)); })),
      event_sink_(server.client_events().add_sink(
          [this](const engine::ClientEvent& event) { print(client_event_line(server_, event)); })) {}

Console::~Console() {
    server_.log().remove_sink(log_sink_);
    server_.client_events().remove_sink(event_sink_);
}

// Escapes control bytes before holding or writing, so an event stays on one line. Held lines are
// therefore ready to print as they are.
void Console::print(std::string line) {
    line = c_escaped(line, Escapes::controls);
    if (in_line_) {
        held_.push_back(std::move(line));
        return;
    }
    out_ << line << '\n';
    out_.flush();
}

LineOutcome Console::run_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (is_silent_line(line)) return LineOutcome::silent;

    Answer answer;
    VerbContext context{server_};
    // The server is asked as well, since it may have been shut down by something other than this
    // console.
    if (ended_ || server_.is_shut_down()) {
        answer = Answer::refused("the server has shut down");
    } else {
        engine::ServerScope scope(server_);
        // From here until the flag is cleared, print collects lines in held_.
        in_line_ = true;
        try {
            answer = dispatch(context, Words(line));
        } catch (const std::exception& e) {
            // An exception becomes a refusal, so in_line_ is still cleared below and the next line
            // can run.
            answer = Answer::refused(std::string("the line failed: ") + e.what());
        }
        in_line_ = false;
    }
    // Whatever a line holds, it prints as one line.
    for (const auto& text : answer.lines) out_ << c_escaped(text, Escapes::controls) << '\n';
    // These follow the answer although they happened before it was complete. Clearing held_
    // afterwards keeps them from being printed again with the next line.
    for (const auto& text : held_) out_ << text << '\n';
    held_.clear();
    out_.flush();

    if (context.shutdown_done) {
        ended_ = true;
        return LineOutcome::ended;
    }
    return answer.ok ? LineOutcome::answered : LineOutcome::refused;
}

// No line is under way here, so what the shutdown logs is printed at once.
bool Console::finish() {
    ended_ = true;
    return server_.shutdown();
}

int run_console(Console& console, std::istream& in, bool strict, const volatile std::sig_atomic_t* stop) {
    // A null `stop` means that no signal is watched.
    const auto stopped = [stop] { return stop && *stop; };
    std::string line;
    while (!console.ended() && !stopped() && std::getline(in, line)) {
        if (stopped()) break;  // the line was cut short by the signal
        const LineOutcome outcome = console.run_line(line);
        if (outcome == LineOutcome::refused && strict) {
            // The result of the save is not needed, since a strict refusal gives 1 either way.
            console.finish();
            return 1;
        }
    }
    // Also reached after a `shutdown` line; finish then reports whether the world was saved.
    return console.finish() ? 0 : 1;
}

}  // namespace console
