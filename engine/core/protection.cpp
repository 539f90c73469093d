/*
 * Answers whether a player may change a node by running the server's protection test, and
 * separately logs a refused attempt. Asking does not report, so a caller wanting the log line
 * makes both calls.
 */
#include "engine/core/protection.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/util/position_text.hpp"

namespace engine {

bool is_protected_for(Server& server, const platform::Position& pos, std::string_view player_name) {
    const platform::ProtectionTest test = server.protection_test();  // a copy: the test may replace itself
    if (!test) return false;
    bool forbidden = true;  // a test that fails forbids
    // If the test throws, the assignment is never reached and the starting value stands.
    server.guarded("protection test", [&] { forbidden = test(pos, player_name); });
    return forbidden;
}

void report_protection_violation(Server& server, const platform::Position& pos, std::string_view player_name) {
    server.log().write("action", std::string(player_name) + " tried to change protected node at " + position_text(pos));
}

}  // namespace engine
