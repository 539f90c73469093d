#pragma once
// Chat lines and privileges; commands and privileges are defined through the content registry.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/command_records.hpp"

namespace platform {

void send_chat_to_player(std::string_view player_name, std::string_view text, std::optional<bool> prefixed = {});
void send_chat_to_all(std::string_view text);
PrivilegeSet player_privileges(std::string_view player_name);
// True when the player holds all; otherwise the names of those missing.
std::pair<bool, std::vector<std::string>> check_privileges(std::string_view player_name, const PrivilegeSet& required);

} // namespace platform
