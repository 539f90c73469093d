// Connecting, leaving and respawning.
#include <cctype>
#include <string>

#include "engine/client/action_support.hpp"
#include "engine/client/chat.hpp"
#include "engine/client/input_limits.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/contained_handlers.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_codec.hpp"
#include "engine/world/active_area.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/world_saver.hpp"
#include "engine/world/spawn.hpp"

namespace engine::actions {

namespace {

// Counted in bytes; a name of exactly 20 passes.
constexpr std::size_t max_name_length = 20;

bool valid_player_name(std::string_view name) {
    if (name.empty() || name.size() > max_name_length) return false;
    // The unsigned type matters: isalnum is undefined for negative values other than EOF, which a
    // plain char above 127 can give.
    for (const unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

// Readies the record in a fixed order: found or created, loaded, given defaults if new, then set
// online. Only after that do the hooks run, so handlers meet a player who is online and has a
// position.
ActionResult join(Server& server, std::string_view name) {
    if (!valid_player_name(name))
        return ActionResult::refused("\"" + std::string(name) +
                                     "\" is not a player name (1 to 20 letters, digits, '_' or '-')");
    Objects& objects = server.objects();
    PlayerRecord* player = objects.player_by_name(name);
    if (player && player->online) return ActionResult::refused("player " + player->name + " is already online");

    bool is_new = false;
    // A player already known this run keeps the record in memory and is not loaded again.
    // Otherwise the record is created first, because load_player fills it in, and a false answer
    // marks the player as new.
    if (!player) {
        player = &objects.create_player(std::string(name));
        is_new = !load_player(server, *player);
    }
    if (is_new) {
        player->privileges = default_privileges(server);
        player->position = spawn_point(server);
    }
    server.objects().positions_changed();
    player->view = ClientView{};  // a fresh connection: nothing shown yet
    objects.set_online(*player, true);
    // Needs the final position, so it comes after both the loading and the spawn point.
    server.active_area().load_near(player->position);  // the player's first actions find the map there
    refresh_craft_preview(server, *player);

    const platform::ObjectHandle handle = player->handle;
    // The handlers get the handle by value and not a reference to the record.
    const auto call = [handle](const auto& handler) { handler(handle); };
    // A new player gets both sets of handlers, the new-player ones first, so join handlers can
    // count on what those set up.
    if (is_new) run_each_contained(server, server.hooks().new_player, "new player handler for " + player->name, call);
    run_each_contained(server, server.hooks().player_join, "join handler for " + player->name, call);
    return ActionResult::done(player->name + " joined" + (is_new ? " as a new player" : ""));
}

// The leave handlers run while the player is still online. The offline mark comes next and the
// save last, so that the stored record includes both what the handlers changed and the time last
// seen.
ActionResult leave(Server& server, std::string_view name) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    const platform::ObjectHandle handle = player->handle;
    run_each_contained(server, server.hooks().player_leave, "leave handler for " + player->name,
                       [handle](const auto& handler) { handler(handle); });
    server.objects().set_online(*player, false);  // stamps the time last seen, which is stored
    // Stored at once, with every block items can have moved to or from since the last save: a
    // player written alone would hold a later moment than the chest it filled or emptied.
    save_players_and_their_blocks(server);
    return ActionResult::done(player->name + " left");
}

// The player is revived before the handlers run, so they see a living player still at the place of
// death. The spawn point is used only after all of them have had their say.
ActionResult respawn(Server& server, std::string_view name) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    if (!player->dead) return ActionResult::refused("player " + player->name + " is not dead");

    server.objects().revive(*player);
    player->velocity = {};
    const platform::ObjectHandle handle = player->handle;
    bool placed = false;
    run_each_contained(server, server.hooks().player_respawn, "respawn handler for " + player->name,
                       [&](const auto& handler) { placed = handler(handle) || placed; });
    if (!placed) player->position = spawn_point(server);
    // Told after the final position is settled, whether a handler or the spawn point set it.
    server.objects().positions_changed();
    return ActionResult::done(player->name + " respawned at " + where(player->position));
}

ActionResult chat(Server& server, std::string_view name, std::string_view line) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    if (!player) return refusal;
    // Measured in bytes, so a line of non-ASCII UTF-8 text reaches the limit with fewer
    // characters.
    if (line.size() > max_chat_line_bytes)
        return ActionResult::refused("the chat line is too long: " + std::to_string(line.size()) + " bytes, at most " +
                                     std::to_string(max_chat_line_bytes));
    // Each outcome has its own answer, and only a sent line or a command that ran counts as done.
    // There is no default case, so the return below the switch covers a value outside the list.
    switch (handle_chat_line(server, *player, line)) {
        case ChatOutcome::nothing: return ActionResult::refused("the chat line is empty");
        case ChatOutcome::sent: return ActionResult::done(player->name + " said it");
        case ChatOutcome::command_ran: return ActionResult::done(player->name + " ran the command");
        case ChatOutcome::unknown_command: return ActionResult::refused("unknown chat command");
        case ChatOutcome::missing_privileges: return ActionResult::refused("missing privileges for that command");
        case ChatOutcome::command_failed: return ActionResult::refused("the chat command failed");
    }
    return ActionResult::refused("the chat line was not handled");
}

}  // namespace engine::actions
