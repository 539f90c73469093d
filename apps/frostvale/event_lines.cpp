/*
 * Builds the text of the lines that report chat, forms and log messages. The functions only return
 * strings; Console calls them from its sinks and prints the result. Player-written and logged
 * texts are escaped here with backslashes included, so the later pass over control bytes leaves
 * them unchanged.
 */
#include "apps/frostvale/event_lines.hpp"

#include "apps/frostvale/console_text.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace console {

// The form's own name wins over its node position. An unnamed form at node 1,2,3 is shown as
// "node@1,2,3".
std::string shown_form_name(const engine::OpenForm& form) {
    if (!form.name.empty()) return c_escaped(form.name, Escapes::unquoted);
    if (form.node_pos) return "node@" + position_text(*form.node_pos);
    return "invpage";
}

// An event that is not chat is taken to be a form; std::get would throw for any other kind.
std::string client_event_line(engine::Server& server, const engine::ClientEvent& event) {
    if (const auto* chat = std::get_if<engine::ChatEvent>(&event))
        return "chat " + chat->player + ": " + c_escaped(chat->text, Escapes::unquoted);
    const auto& form = std::get<engine::FormEvent>(event);
    if (!form.form_name.empty()) return "form " + form.player + " " + c_escaped(form.form_name, Escapes::unquoted);
    // A form without a name: the form just opened on that player's screen tells which it is.
    const engine::PlayerRecord* player = server.objects().player_by_name(form.player);
    // The player may be unknown or have no form open by now. Both cases fall back to "invpage",
    // and the test must come before the form is dereferenced.
    const bool shown = player && player->view.form;
    return "form " + form.player + " " + (shown ? shown_form_name(*player->view.form) : std::string("invpage"));
}

std::string log_line(std::string_view level, std::string_view text) {
    const std::string line = c_escaped(text, Escapes::unquoted);
    // Plain console lines go without a level; the level of the others is escaped like the text.
    if (level == engine::Log::console_level) return "console: " + line;
    return "log " + c_escaped(level, Escapes::unquoted) + ": " + line;
}

}  // namespace console
