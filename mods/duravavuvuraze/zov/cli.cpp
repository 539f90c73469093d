// The team chat commands and the privilege of the team game's administrators.
#include <cctype>
#include <optional>
#include <string>

#include "mods/duravavuvuraze/zov/gui.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"

namespace mods {

using zov_records::BoardEntry;
using zov_records::PlayerRecord;

namespace {

// Answers without the server's chat prefix, and in its ordinary form.
void bare(const std::string& to, const std::string& text) { platform::send_chat_to_player(to, text, false); }
void said(const std::string& to, const std::string& text) { platform::send_chat_to_player(to, text); }

// The run of ASCII letters, digits and underscores that starts at `from`; "" for none.
std::string word_at(const std::string& text, std::size_t from) {
    // The cast to unsigned char in the loop is needed because isalnum is undefined for negative
    // values, which bytes outside ASCII can have.
    std::size_t end = from;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    return from < end ? text.substr(from, end - from) : std::string();
}

// The word after `prefix` at the start of `text`, when there is one.
std::optional<std::string> word_after(const std::string& text, const std::string& prefix) {
    // rfind with start 0 matches at the beginning or not at all. With the prefix "player ", the
    // text "player bob now" gives "bob" and the rest is ignored.
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    std::string word = word_at(text, prefix.size());
    if (word.empty()) return std::nullopt;
    return word;
}

bool is_admin(const std::string& name) { return platform::player_privileges(name).count("team") > 0; }

// A team red with two flags and five players reads ">> red (2 flags, 5 players)".
std::string team_line(const ZovTable::Team& t) {
    return ">> " + t.data.name + " (" + std::to_string(t.flags.size()) + " flags, " + std::to_string(t.players.size()) +
           " players)";
}

void help(const std::string& caller) {
    for (const char* line :
         {"Try:", "/team - show team panel", "/team all - list all teams",
          "/team name - show details about team 'name'", "/team player name - get which team 'player' is in"})
        bare(caller, line);
    // The last two lines are shown to holders of the team privilege, the ones who can use them.
    if (is_admin(caller)) {
        bare(caller, "/team add name - add a team called name (admin only)");
        bare(caller, "/team join player team - add 'player' to team 'team' (admin only)");
    }
}

// Does nothing for a caller without a team or when the gui setting is off. Otherwise it opens at
// most one page.
void open_team_gui(const std::string& caller) {
    ZovTable& z = zov();
    const ZovTable::Team* t = z.team_of(caller);
    if (!t || !z.setting_on("gui")) return;
    said(caller, "Showing the Team GUI");
    const std::string team = t->data.name;
    const std::string initial = z.setting("team_gui_initial").as_text();
    // A chosen page whose own setting is off falls through to the board: "flags" with
    // flag_teleport_gui off opens the board if news_gui is on, and nothing if not. The admin page
    // depends on no further setting.
    if (initial == "news" && z.setting_on("news_gui")) zov_gui::team_board(caller, team);
    else if (initial == "flags" && z.setting_on("flag_teleport_gui")) zov_gui::team_flags(caller, team);
    else if (initial == "diplo" && z.setting_on("diplomacy")) zov_gui::team_dip(caller, team);
    else if (initial == "admin") zov_gui::team_settings(caller, team);
    else if (z.setting_on("news_gui")) zov_gui::team_board(caller, team);
}

// The forms are tried in order and the first that fits answers and returns: player, add, all, a
// team's name, join, help. A team's name is therefore looked up before join and help are
// considered.
void team_command(const std::string& caller, const std::string& param) {
    ZovTable& z = zov();
    // A bare "player" with no name after it does not match and is handled by the later tests.
    if (const auto player_name = word_after(param, "player ")) {
        const std::string name = *player_name;
        const PlayerRecord* record = z.player(name);
        if (!record) bare(caller, "Player '" + name + "' could not be found");
        else if (record->team.empty()) bare(caller, name + " is not in a team");
        else bare(caller, name + " is in team " + record->team + (record->auth ? " (team owner)" : ""));
        return;
    }
    if (const auto team_name = word_after(param, "add ")) {
        const std::string name = *team_name;
        // The command is registered without a required privilege, so the admin forms check it
        // themselves.
        if (!is_admin(caller)) bare(caller, "You can not do this!");
        else if (z.team(zov_records::TeamData{name, true, std::nullopt})) bare(caller, "Added team '" + name + "'");
        else bare(caller, "Error adding team '" + name + "'");
        return;
    }
    if (param == "all") {
        bare(caller, "Teams:");
        // Each line goes out as a message of its own, in the order of the teams map.
        for (const auto& [name, t] : z.teams) said(caller, team_line(t));
        return;
    }
    if (const ZovTable::Team* t = z.team(param)) {
        bare(caller, "Team " + param + ":");
        int n = 0;
        // The numbering starts at 1, because n is raised before it is printed.
        for (const auto& [name, record] : t->players)
            bare(caller, std::to_string(++n) + ">> " + name + (record->auth ? " (team owner)" : ""));
        return;
    }
    const auto joining = word_after(param, "join ");
    // 5 is the length of "join ". For "join bob red" the rest starts at 5 + 3 = 8 and is " red",
    // which gives the team red. The offset cannot pass the end, as the player's name was read from
    // just before it.
    const auto joined_team = joining ? word_after(param.substr(5 + joining->size()), " ") : std::nullopt;
    // With the team left out, as in "join bob", this is skipped and the text ends up as an invalid
    // parameter.
    if (joining && joined_team) {
        const std::string name = *joining, team = *joined_team;
        bare(caller, "joining '" + name + "' to team '" + team + "'");
        // The line above is sent before this test, so a caller without the privilege sees both
        // messages.
        if (!is_admin(caller)) {
            said(caller, "You can not do this!");
            return;
        }
        // count comes first because operator[] would insert an empty entry for an unknown name. A
        // known player is passed on as the same shared record; an unknown one gets a new record
        // with no team and no owner mark.
        auto record =
            z.players.count(name) ? z.players[name] : std::make_shared<PlayerRecord>(PlayerRecord{name, "", false});
        // The news goes to everyone, and just when add_user reports success.
        if (z.add_user(team, record)) platform::send_chat_to_all(name + " has joined team " + team);
        return;
    }
    if (param == "help") {
        help(caller);
        return;
    }
    // An empty parameter skips this and goes straight to the panel.
    if (!param.empty()) {
        bare(caller, "'" + param + "' is an invalid parameter to /team");
        help(caller);
    }
    open_team_gui(caller);
}

// Needs no privilege test of its own, since the command is registered with the team privilege. The
// whole parameter is taken as the name, where "/team add" takes one word.
void ateam_command(const std::string& caller, const std::string& name) {
    bare(caller, "This command will be made obsolete! Use '/team add name' instead!");
    // An empty name is caught first, so no team is created for it.
    if (name.empty() || !zov().team(zov_records::TeamData{name, true, std::nullopt})) {
        bare(caller, "Error adding team " + name);
        return;
    }
    bare(caller, "Added team " + name);
}

// Works as a switch: a second call for the same player takes the owner mark away again.
void team_owner_command(const std::string& caller, const std::string& name) {
    ZovTable& z = zov();
    PlayerRecord* record = z.player(name);
    // The record must exist before its team can be looked up. A player without a valid team cannot
    // be made an owner.
    if (!record || !z.team(record->team)) {
        bare(caller, "Unable to do that :/ " + name + " does not exist, or is not part of a valid team.");
        return;
    }
    if (record->auth) {
        record->auth = false;
        bare(caller, name + " was downgraded from team admin status");
    } else {
        record->auth = true;
        bare(caller, name + " was upgraded to an admin of " + record->team);
    }
    // Both branches change auth, so both are saved here.
    z.save();
}

// The message is marked with the sender's team: "red <bob> hi" for a member of red, "GLOBAL <bob>
// hi" for a player without a team.
void all_command(const std::string& caller, const std::string& param) {
    ZovTable& z = zov();
    if (!z.setting_on("global_channel")) {
        bare(caller, "The global channel is disabled");
        return;
    }
    const ZovTable::Team* t = z.team_of(caller);
    platform::send_chat_to_all((t ? t->data.name : std::string("GLOBAL")) + " <" + caller + "> " + param);
}

// Posting takes two things: a team, and can_mod agreeing that the caller may manage it. Each
// failure has its own answer.
void post_command(const std::string& caller, const std::string& param) {
    ZovTable& z = zov();
    ZovTable::Team* t = z.team_of(caller);
    if (!t) {
        said(caller, "Could not post message");
        return;
    }
    if (!z.can_mod(caller, t->data.name)) {
        said(caller, "You do not own that team");
        return;
    }
    // The log is optional and is created at the first post; without this the push below would use
    // an empty optional.
    if (!t->log) t->log.emplace();
    // Of the five texts in an entry, the fourth holds the message and the others stay empty.
    t->log->push_back(std::make_shared<BoardEntry>(BoardEntry{"", "", "", param, ""}));
    z.save();
    said(caller, "Posted: " + param);
}

// Bundles the parts of a command in the order ChatCommandDef expects. An empty privilege set means
// that no privilege is demanded for the command itself.
platform::ChatCommandDef command(std::string params, std::string description, platform::PrivilegeSet privileges,
                                 std::function<void(const std::string&, const std::string&)> handler) {
    return {std::move(params), std::move(description), std::move(privileges), std::move(handler)};
}

}  // namespace

namespace zov_files {

// Registers the team privilege and then the commands. Those that list "team" are limited to its
// holders by the registration; "/team" and "/post" are open and test the caller's rights in their
// handlers.
void cli() {
    platform::define_privilege("team", "Team manager");
    platform::define_chat_command(
        "team", command("", "Open the team console, or run team command (see /team help)", {}, team_command));
    // The whole parameter is passed on as the team name, and the caller is the player who joins.
    platform::define_chat_command("join",
                                  command("team name", "Add to team", {},
                                          [](const auto& caller, const auto& p) { zov().join(caller, p, false); }));
    // Prints the same lines as "/team all", with a pointer to that form first.
    platform::define_chat_command("list_teams",
                                  command("", "List all available teams", {}, [](const auto& caller, const auto&) {
                                      bare(caller, "This command will be made obsolete! Use '/team all' instead!");
                                      said(caller, "Teams:");
                                      for (const auto& [name, t] : zov().teams) bare(caller, team_line(t));
                                  }));
    platform::define_chat_command("ateam", command("team name", "Create a team", {"team"}, ateam_command));
    platform::define_chat_command("zov",
                                  command("", "Do admin cleaning stuff", {"team"}, [](const auto& caller, const auto&) {
                                      // The same two cleaning steps, in the same order, also end a
                                      // reload.
                                      zov().clean_player_lists();
                                      zov().collect_claimed();
                                      said(caller, "ZOV cleaned!");
                                  }));
    platform::define_chat_command("reload_zov", command("", "reload the zov main frame and get settings", {"team"},
                                                        [](const auto& caller, const auto&) {
                                                            ZovTable& z = zov();
                                                            // Saving comes before init and the cleaning after
                                                            // it, so the cleaning works on the state that init
                                                            // leaves.
                                                            z.save();
                                                            z.init();
                                                            z.clean_player_lists();
                                                            z.collect_claimed();
                                                            said(caller, "ZOV core reloaded!");
                                                        }));
    platform::define_chat_command("team_owner",
                                  command("player name", "Make player team owner", {"team"}, team_owner_command));
    platform::define_chat_command("all", command("msg", "Send a message on the global channel", {}, all_command));
    platform::define_chat_command("post",
                                  command("message", "Post a message on your team's message board", {}, post_command));
}

}  // namespace zov_files

}  // namespace mods
