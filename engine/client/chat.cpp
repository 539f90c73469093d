/*
 * Turns a typed chat line into a command run or a line delivered to the online players, and works
 * out privilege sets. handle_chat_line picks the path: a leading slash leads to run_command, which
 * finds the command in the registry, compares privileges and runs the handler under the server's
 * guard. Its answers go out through deliver_chat, as plain lines do. default_privileges passes the
 * setting, or the built-in list, through parse_privilege_list.
 */
#include "engine/client/chat.hpp"

#include <algorithm>
#include <iterator>

#include "engine/client/client_events.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/objects/objects.hpp"
#include "platform/text.hpp"

namespace engine {

namespace {

constexpr std::string_view blanks = platform::spaces_and_tabs;
constexpr std::string_view default_privs = "interact, shout";

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

ChatOutcome run_command(Server& server, PlayerRecord& player, std::string_view command_line) {
    // The name ends at the first blank; the parameter is the rest as typed after the blanks
    // that follow the name.
    const auto blank = std::min(command_line.find_first_of(blanks), command_line.size());
    const std::string name(command_line.substr(0, blank));
    std::string_view param = command_line.substr(blank);
    param.remove_prefix(std::min(param.find_first_not_of(blanks), param.size()));
    const std::string rest(param);
    // A lone "/" leaves the name empty and is answered as an unknown command without a lookup.
    const platform::ChatCommandDef* command = name.empty() ? nullptr : server.registry().chat_command(name);
    if (!command || !command->handler) {
        deliver_chat(server, player, "Unknown command: /" + name);
        return ChatOutcome::unknown_command;
    }
    if (const auto missing = missing_privileges(player.privileges, command->privileges); !missing.empty()) {
        deliver_chat(server, player, "You may not run /" + name + ": missing privileges: " + joined(missing));
        return ChatOutcome::missing_privileges;
    }
    const auto handler = command->handler;  // the command may be redefined while it runs
    // Copied because the handler may end the player's record; after a failure the player is looked
    // up again by this name.
    const std::string caller = player.name;
    const std::string what = "chat command /" + name;
    if (server.guarded(what.c_str(), [&] { handler(caller, rest); })) return ChatOutcome::command_ran;
    if (auto* still_there = server.objects().player_by_name(caller))
        deliver_chat(server, *still_there, "The command /" + name + " failed.");
    return ChatOutcome::command_failed;
}

}  // namespace

ChatOutcome handle_chat_line(Server& server, PlayerRecord& player, std::string_view line) {
    // Trimming serves this test alone: " /help" does not begin with the slash and goes out as
    // plain text, blanks included.
    if (platform::trimmed(line, blanks).empty()) return ChatOutcome::nothing;
    if (line.front() == '/') return run_command(server, player, line.substr(1));
    const std::string text = "<" + player.name + "> " + std::string(line);
    for (PlayerRecord* receiver : server.objects().online_players()) deliver_chat(server, *receiver, text);
    return ChatOutcome::sent;
}

std::vector<std::string> missing_privileges(const platform::PrivilegeSet& held,
                                            const platform::PrivilegeSet& required) {
    std::vector<std::string> missing;
    // Both sets must be sorted alike, since set_difference walks them side by side: required {a,
    // b} with held {b, c} gives {a}.
    std::set_difference(required.begin(), required.end(), held.begin(), held.end(), std::back_inserter(missing));
    return missing;
}

platform::PrivilegeSet parse_privilege_list(std::string_view text) {
    platform::PrivilegeSet privileges;
    while (true) {
        // For "interact, shout" the first pass takes 8 characters and removes 9; the second finds
        // no comma, so substr takes the rest and the loop ends.
        const auto comma = text.find(',');
        if (const auto name = platform::trimmed(text.substr(0, comma), blanks); !name.empty()) privileges.emplace(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return privileges;
}

platform::PrivilegeSet default_privileges(Server& server) {
    const auto setting = server.settings().get("default_privs");
    // A setting that is present but blank gives no privileges; the built-in list applies only when
    // it is unset.
    return parse_privilege_list(setting ? std::string_view(*setting) : default_privs);
}

}  // namespace engine
