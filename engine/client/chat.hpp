#pragma once
// Chat lines typed by players: chat commands with their privilege test, and plain lines.
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_records.hpp"

namespace engine {

class Server;
struct PlayerRecord;

enum class ChatOutcome {
    nothing,  // an empty line
    sent,     // a plain line went to every online player
    command_ran,
    unknown_command,     // answered to the player
    missing_privileges,  // answered to the player with the missing names
    command_failed,      // the handler threw: logged, and the player told
};

// "/" + name + blank + rest runs that command's handler with the rest, for a player holding
// every privilege it requires; every other line goes to each online player as "<NAME> text".
ChatOutcome handle_chat_line(Server& server, PlayerRecord& player, std::string_view line);

// The names in `required` that are not held, sorted.
std::vector<std::string> missing_privileges(const platform::PrivilegeSet& held, const platform::PrivilegeSet& required);

// A comma-separated list of privilege names, blanks around each trimmed, empty names dropped.
platform::PrivilegeSet parse_privilege_list(std::string_view text);

// What a player new to this world holds: the setting default_privs, "interact, shout" when unset.
platform::PrivilegeSet default_privileges(Server& server);

}  // namespace engine
