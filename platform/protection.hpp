#pragma once
// The replaceable protection test.
#include <functional>
#include <string_view>

#include "platform/geometry.hpp"

namespace platform {

using ProtectionTest = std::function<bool(const Position&, std::string_view player_name)>;

// true forbids that player to change that node. The engine's own answer is false; a test that
// fails (throws) forbids.
bool is_protected_for(const Position& pos, std::string_view player_name);
// The test now in place; a module keeps it to ask for what it does not decide itself.
ProtectionTest protection_test();
// An empty test is refused with an error in the log; the one in place stays.
void set_protection_test(ProtectionTest test);
// An "action" line in the log.
void report_protection_violation(const Position& pos, std::string_view player_name);

}  // namespace platform
