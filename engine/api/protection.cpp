// The replaceable protection test and the report of refused changes.
#include "platform/protection.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "platform/settings.hpp"

namespace platform {

bool is_protected_for(const Position& pos, std::string_view player_name) {
    engine::Server& server = engine::active();
    const ProtectionTest test = server.protection_test();  // a copy: the test may replace itself
    if (!test) return false;
    bool forbidden = true;  // a test that fails forbids
    server.guarded("protection test", [&] { forbidden = test(pos, player_name); });
    return forbidden;
}

ProtectionTest protection_test() { return engine::active().protection_test(); }

void set_protection_test(ProtectionTest test) {
    engine::Server& server = engine::active();
    if (!test) {
        server.log().write("error", "set_protection_test: no test given; the test in place stays");
        return;
    }
    server.set_protection_test(std::move(test));
}

void report_protection_violation(const Position& pos, std::string_view player_name) {
    engine::active().log().write("action", std::string(player_name) + " tried to change protected node at " +
                                               position_text(pos));
}

} // namespace platform
