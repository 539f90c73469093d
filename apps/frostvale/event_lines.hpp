#pragma once
// The lines printed as things happen: what players are shown and what the server logs.
#include <string>
#include <string_view>

#include "engine/client/client_events.hpp"
#include "engine/objects/client_view.hpp"

namespace engine {
class Server;
}

namespace console {

// The name a form is shown under: its own, "node@X,Y,Z" for a node's form, "invpage" for the
// inventory page (the other form without a name).
std::string shown_form_name(const engine::OpenForm& form);

// "chat NAME: TEXT", or "form NAME FORMNAME" where a node's form is named "node@X,Y,Z" and
// the inventory page "invpage"; always one line, the texts escaped.
std::string client_event_line(engine::Server& server, const engine::ClientEvent& event);

// "console: TEXT" for plain console lines, "log LEVEL: TEXT" for the others.
std::string log_line(std::string_view level, std::string_view text);

}  // namespace console
