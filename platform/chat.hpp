#pragma once
// Chat lines and privileges; commands and privileges are defined through the content registry.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/command_records.hpp"

namespace platform {

// Nothing for a name that is not online; prefixed unless told otherwise.
void send_chat_to_player(std::string_view player_name, std::string_view text, std::optional<bool> prefixed = {});
// To every online player.
void send_chat_to_all(std::string_view text);
// A player not known this run is read as stored, without being made known; none for a name never stored.
PrivilegeSet player_privileges(std::string_view player_name);
// True when the player holds all; otherwise the names of those missing.
std::pair<bool, std::vector<std::string>> check_privileges(std::string_view player_name, const PrivilegeSet& required);

}  // namespace platform
