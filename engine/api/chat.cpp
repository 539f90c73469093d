// Chat lines sent to players, and the privileges players hold.
#include "platform/chat.hpp"

#include <string>

#include "engine/client/chat.hpp"
#include "engine/client/client_events.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "engine/world/world_saver.hpp"

namespace platform {

// Looks up players on the active server and hands their chat lines to the engine, and answers
// privilege questions from memory or from storage. A line for an unknown or offline player is
// dropped silently.
void send_chat_to_player(std::string_view player_name, std::string_view text, std::optional<bool> prefixed) {
    engine::Server& server = engine::active();
    auto* player = server.objects().player_by_name(player_name);
    if (!player || !player->online) return;
    engine::deliver_chat(server, *player, std::string(text), prefixed.value_or(true));
}

void send_chat_to_all(std::string_view text) {
    engine::Server& server = engine::active();
    for (auto* player : server.objects().online_players()) engine::deliver_chat(server, *player, std::string(text));
}

PrivilegeSet player_privileges(std::string_view player_name) {
    engine::Server& server = engine::active();
    // The record in memory wins over the stored one, whether or not the player is online.
    if (const auto* player = server.objects().player_by_name(player_name)) return player->privileges;
    // A player not seen this run: as stored, without making the player known.
    engine::PlayerRecord stored = engine::make_player_record(std::string(player_name));
    // A name that cannot be loaded holds no privileges.
    return engine::load_player(server, stored) ? stored.privileges : PrivilegeSet{};
}

// The flag is true exactly when the returned list of missing privileges is empty.
std::pair<bool, std::vector<std::string>> check_privileges(std::string_view player_name, const PrivilegeSet& required) {
    auto missing = engine::missing_privileges(player_privileges(player_name), required);
    const bool holds_all = missing.empty();
    return {holds_all, std::move(missing)};
}

}  // namespace platform
