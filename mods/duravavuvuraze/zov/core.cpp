// Teams and their players, settings, the owner right, posting and new-player allocation.
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "mods/duravavuvuraze/zov/hud.hpp"
#include "mods/duravavuvuraze/zov/number_text.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/hooks.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods {

using zov_records::BoardEntry;
using zov_records::PlayerRecord;
using zov_records::TeamData;

namespace {

// Parses a whole setting text as one finite number, or gives nothing. "12" and "12 " give 12,
// while "12x" is refused because text is left after the number, and "inf" is refused by the finite
// check.
std::optional<double> read_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double n = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end != '\0' || !std::isfinite(n)) return std::nullopt;
    return n;
}

}  // namespace

void ZovTable::init() {
    platform::console_line("[DuravavUvuRaze] Initialising...");
    _defsettings.clear();
    teams.clear();
    players.clear();
    claimed.clear();
    // The type of each default matters as much as its value: setting() uses it to decide how
    // stored text is converted. A default written as text would make the setting come back as
    // text.
    _set("node_ownership", true);
    _set("multiple_flags", true);
    _set("flag_capture_take", false);
    _set("gui", true);
    _set("hud", true);
    _set("team_gui", true);
    _set("flag_teleport_gui", true);
    _set("spawn_in_flag_teleport_gui", false);
    _set("news_gui", true);
    _set("diplomacy", true);
    _set("flag_names", true);
    _set("team_channel", true);
    _set("global_channel", true);
    _set("players_can_change_team", true);
    _set("allocate_mode", 0);
    _set("maximum_in_team", -1);
    _set("default_diplo_state", "war");
    _set("flag_protect_distance", 25);
    _set("team_gui_initial", "news");
    load();
    // The state just loaded becomes the baseline, so save_if_changed() writes nothing until
    // something differs from it.
    saved_text = file_text();
}

void ZovTable::_set(const std::string& name, platform::Value default_) { _defsettings[name] = std::move(default_); }

// A stored value wins over the default and is converted to the default's type. With the default 25
// for flag_protect_distance, the stored text "40" comes back as the number 40, and "far" falls
// back to 25. A name without a default returns its stored text unchanged.
platform::Value ZovTable::setting(const std::string& name) const {
    const auto found = _defsettings.find(name);
    if (const auto text = platform::read_setting("zov_" + name)) {
        if (found == _defsettings.end() || found->second.is_text()) return platform::Value(*text);
        if (found->second.is_boolean()) return platform::Value(platform::text_is_yes(*text));
        if (found->second.is_number()) {
            if (const auto n = read_number(*text)) return platform::Value(*n);
            return found->second;
        }
        return platform::Value(*text);
    }
    if (found != _defsettings.end()) return found->second;
    // Reached only when the name has neither a stored value nor a default.
    platform::console_line("[DuravavUvuRaze] Setting " + name + " not found!");
    return {};
}

ZovTable::Team* ZovTable::team(const std::string& name) {
    const auto it = teams.find(name);
    return it == teams.end() ? nullptr : &it->second;
}

// Defines a new team and saves it at once. A name already in use returns null and leaves the
// existing team as it was, so callers must check the result.
ZovTable::Team* ZovTable::team(const TeamData& definition) {
    if (!definition.add_team) throw std::invalid_argument("Invalid table given to zov.team");
    if (teams.count(definition.name)) return nullptr;
    platform::console_line("Defining team " + definition.name);
    Team& made = teams[definition.name];
    made.data = definition;
    save();
    return &made;
}

int ZovTable::count_players_in_team(const std::string& name) const {
    const auto it = teams.find(name);
    return it == teams.end() ? 0 : static_cast<int>(it->second.players.size());
}

PlayerRecord* ZovTable::player(const std::string& name) {
    const auto it = players.find(name);
    return it == players.end() ? nullptr : it->second.get();
}

// Null covers three cases: an unknown player, a player without a team, and a player whose team no
// longer exists.
ZovTable::Team* ZovTable::team_of(const std::string& player_name) {
    const PlayerRecord* record = player(player_name);
    return record && !record->team.empty() ? team(record->team) : nullptr;
}

// Moves a player into a team, then tells everyone and refreshes the HUD. A new player's record
// enters the players map only inside add_user(), so joining an unknown team fails without leaving
// a record behind.
bool ZovTable::join(const std::string& name, const std::string& team_name, bool force) {
    if (name.empty() || team_name.empty()) return false;
    PlayerPtr record =
        players.count(name) ? players[name] : std::make_shared<PlayerRecord>(PlayerRecord{name, "", false});
    // The switch rule binds only players who already have a team; a first join passes even when
    // players_can_change_team is off.
    if (!force && !setting_on("players_can_change_team") && !record->team.empty()) {
        platform::send_chat_to_player(name, "You are not allowed to switch teams, traitor!");
        return false;
    }
    if (!add_user(team_name, record)) return false;
    platform::send_chat_to_all(name + " has joined team " + team_name);
    if (setting_on("hud")) {
        if (const auto online = platform::find_player(name)) zov_hud::update(online);
    }
    return true;
}

bool ZovTable::add_user(const std::string& team_name, PlayerPtr record) {
    Team* target = team(team_name);
    if (!target || !record || record->name.empty()) return false;
    const std::string name = record->name;
    // The old membership must go before record->team is overwritten. The record may be the very
    // object that players holds, and then the old team's name would be lost and the player would
    // stay listed in both teams.
    if (const PlayerRecord* earlier = player(name)) {
        if (Team* old = team(earlier->team)) old->players.erase(name);
    }
    record->team = team_name;
    // The owner right belongs to one membership, so each join drops it, even a join to the
    // player's present team.
    record->auth = false;
    target->players[name] = record;
    players[name] = record;
    save();
    return true;
}

void ZovTable::clean_player_lists() {
    for (const auto& [name, record] : players) {
        if (Team* t = team(record->team)) {
            // Replaces the team's entry with the record held in players, so that both maps share
            // one object and a later change to it shows in both.
            t->players[name] = record;
            platform::console_line("Adding player " + name + " to team " + record->team);
        } else {
            platform::console_line("Skipping player " + name);
        }
    }
}

// Rebuilds the list from the claims on the flags themselves. It holds the same shared records as
// the teams, and must be rebuilt once a claim is cleared or a claimed flag leaves its team.
void ZovTable::collect_claimed() {
    claimed.clear();
    for (const auto& [name, t] : teams)
        for (const FlagPtr& flag : t.flags)
            if (flag->claimed) claimed.push_back(flag);
}

bool ZovTable::can_mod(const std::string& player_name, const std::string& team_name) {
    // The "team" privilege is enough by itself, even for a team that does not exist. Otherwise the
    // player must be a member with the owner right.
    if (platform::player_privileges(player_name).count("team")) return true;
    const Team* t = team(team_name);
    if (!t) return false;
    const auto it = t->players.find(player_name);
    return it != t->players.end() && it->second->auth;
}

bool ZovTable::post(const std::string& team_name, BoardEntry entry) {
    Team* t = team(team_name);
    if (!t) return false;
    if (!t->log) t->log.emplace();
    // The newest entry goes to the front, so a search from the beginning of a board meets the
    // latest request first.
    t->log->insert(t->log->begin(), std::make_shared<BoardEntry>(std::move(entry)));
    save();
    return true;
}

namespace {

void allocate(ZovTable& z, const std::string& name) {
    const double mode = z.setting("allocate_mode").as_number();
    const double max = z.setting("maximum_in_team").as_number();
    // -1 means no limit. Otherwise the count before the join must be below the limit: with 4, a
    // team of 3 has room and a team of 4 does not.
    const auto has_room = [&](const std::string& team) { return max == -1 || z.count_players_in_team(team) < max; };
    std::optional<std::string> chosen;
    if (mode == 0) {
        return;
    } else if (mode == 1) {
        std::vector<std::string> open;
        for (const auto& [team, t] : z.teams)
            if (has_room(team)) open.push_back(team);
        // The draw runs from 1 to the number of open teams, and subtracting 1 turns it into an
        // index.
        if (!open.empty()) chosen = open[static_cast<std::size_t>(platform::random_int(1, int(open.size())) - 1)];
    } else if (mode == 2) {
        // One pass keeps the two fullest teams that have room. With counts 3, 5, 4 in turn, 5
        // pushes 3 down to second and 4 then replaces it, leaving 5 and 4.
        std::optional<std::string> largest, second;
        for (const auto& [team, t] : z.teams) {
            if (!has_room(team)) continue;
            const int count = z.count_players_in_team(team);
            if (!largest || count > z.count_players_in_team(*largest)) {
                second = largest;
                largest = team;
            } else if (!second || count > z.count_players_in_team(*second)) {
                second = team;
            }
        }
        // With a single candidate there is no second team, and that candidate is taken without a
        // draw.
        if (largest && second) chosen = platform::random_fraction() > 0.5 ? *largest : *second;
        else chosen = largest;
    } else if (mode == 3) {
        for (const auto& [team, t] : z.teams)
            if (!chosen || z.count_players_in_team(team) < z.count_players_in_team(*chosen)) chosen = team;
    } else {
        platform::console_line("Unknown allocation mode: " + zov_number_text(mode));
        return;
    }
    if (!chosen) {
        platform::write_log("error", "[DuravavUvuRaze] No teams to join!");
        return;
    }
    platform::console_line(name + " was allocated to " + *chosen);
    z.join(name, *chosen);
}

}  // namespace

namespace zov_files {

void core() {
    platform::on_new_player(
        [](platform::ObjectHandle player) { allocate(zov(), platform::object_player_name(player)); });
}

}  // namespace zov_files

}  // namespace mods
