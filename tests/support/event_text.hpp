#pragma once
// A client event as a short text for comparing in tests: "chat NAME: TEXT" or "form NAME FORMNAME".
#include <string>
#include <variant>

#include "engine/client/client_events.hpp"

namespace frostvale_test {

inline std::string event_text(const engine::ClientEvent& event) {
    if (const auto* chat = std::get_if<engine::ChatEvent>(&event)) return "chat " + chat->player + ": " + chat->text;
    const auto& form = std::get<engine::FormEvent>(event);
    return "form " + form.player + " " + form.form_name;
}

}  // namespace frostvale_test
