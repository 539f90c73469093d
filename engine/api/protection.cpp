// The replaceable protection test and the report of refused changes.
#include "platform/protection.hpp"

#include "engine/core/log.hpp"
#include "engine/core/protection.hpp"
#include "engine/core/server.hpp"

namespace platform {

// Answers for the active server and a player's name, not a handle, so the player need not be
// online to be asked about.
bool is_protected_for(const Position& pos, std::string_view player_name) {
    return engine::is_protected_for(engine::active(), pos, player_name);
}

// Fetch the test in place before setting a new one if the new one is to fall back on it;
// set_protection_test replaces and does not chain.
ProtectionTest protection_test() { return engine::active().protection_test(); }

void set_protection_test(ProtectionTest test) {
    engine::Server& server = engine::active();
    // Calling an empty std::function throws, so an empty test is refused and logged, and the
    // earlier one goes on deciding.
    if (!test) {
        server.log().write("error", "set_protection_test: no test given; the test in place stays");
        return;
    }
    server.set_protection_test(std::move(test));
}

void report_protection_violation(const Position& pos, std::string_view player_name) {
    engine::report_protection_violation(engine::active(), pos, player_name);
}

}  // namespace platform
