#pragma once
// What the console prints in answer to one line.
#include <string>
#include <utility>
#include <vector>

#include "apps/frostvale/console_text.hpp"
#include "engine/client/player_actions.hpp"

namespace console {

struct Answer {
    bool ok = true;
    std::vector<std::string> lines;

    // "ok", or "ok: MESSAGE" (escaped to one line).
    static Answer done(const std::string& message = {}) {
        return {true, {message.empty() ? "ok" : "ok: " + c_escaped(message, Escapes::unquoted)}};
    }
    // "error: REASON" (escaped to one line); the line changed nothing.
    static Answer refused(const std::string& reason) {
        return {false, {"error: " + c_escaped(reason, Escapes::unquoted)}};
    }
    // Inspection output; "none" when there is nothing to list.
    static Answer listing(std::vector<std::string> lines) {
        if (lines.empty()) lines.emplace_back("none");
        return {true, std::move(lines)};
    }
    static Answer of(const engine::ActionResult& result) {
        return result.ok ? done(result.message) : refused(result.message);
    }
};

}  // namespace console
