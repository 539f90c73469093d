/*
 * Checks what the chat commands of the team game answer to players of different standing. A line
 * is typed through the chat action, and the entries then found in that player's chat view are
 * compared as a whole list, including whether each one carried the chat prefix. The commands of
 * one test share one server, so later expectations rest on what earlier lines changed or were
 * refused.
 */
#include <gtest/gtest.h>

#include "engine/core/settings.hpp"
#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using zov_test::ZovFixture;
namespace actions = engine::actions;
using Lines = std::vector<std::string>;

class ZovCommands : public ZovFixture {
protected:
    // The four players are the cases the commands tell apart: ann owns red, bob is a plain member,
    // admin holds the team privilege but has no team, and cid has neither. The team called help
    // shares its name with a word a player may type after /team, which lets a case check which
    // meaning wins.
    ZovCommands() {
        make_team("red");
        make_team("help");
        member("ann", "red");
        member("bob", "red");
        owner("ann");
        join("admin");
        record("admin").privileges.insert("team");
        join("cid");
        z().area.add_flag("red", {1, 0, 1});
    }
    // What the player was shown, each line marked "-" when sent without the chat prefix.
    Lines said(const std::string& player, const std::string& line) {
        // Emptying the view first leaves just the answer to this line, so join notices and earlier
        // broadcasts cannot disturb the whole-list comparison.
        record(player).view.chat.clear();
        actions::chat(server(), player, line);
        Lines out;
        for (const auto& l : record(player).view.chat.entries()) out.push_back((l.prefixed ? "" : "-") + l.text);
        return out;
    }
    static Lines help(bool admin) {
        Lines h{"-Try:", "-/team - show team panel", "-/team all - list all teams",
                "-/team name - show details about team 'name'", "-/team player name - get which team 'player' is in"};
        if (admin) {
            h.push_back("-/team add name - add a team called name (admin only)");
            h.push_back("-/team join player team - add 'player' to team 'team' (admin only)");
        }
        return h;
    }
};

TEST_F(ZovCommands, TheTeamConsoleAnswers) {
    Lines invalid_add{"-'add' is an invalid parameter to /team"};
    for (const auto& l : help(false)) invalid_add.push_back(l);
    // The cases run in order on one state. The refused /team join leaves cid without a team, which
    // cid's later /team add and bare /team depend on, and the refused /team add blue keeps blue
    // out of the later listing. The two listings differ in their marks: /team all sends its
    // heading without the prefix and its rows with it, /list_teams the other way round.
    const struct {
        const char* player;
        const char* line;
        Lines answer;
    } cases[] = {
        {"cid", "/team player ann extra words", {"-ann is in team red (team owner)"}},
        {"cid", "/team player bob", {"-bob is in team red"}},
        {"cid", "/team player cid", {"-Player 'cid' could not be found"}},
        {"cid", "/team all", {"-Teams:", ">> help (0 flags, 0 players)", ">> red (1 flags, 2 players)"}},
        {"cid", "/team red", {"-Team red:", "-1>> ann (team owner)", "-2>> bob"}},
        {"cid", "/team help", {"-Team help:"}},  // team names are tested first
        {"cid", "/team add blue", {"-You can not do this!"}},
        {"admin", "/team add red", {"-Error adding team 'red'"}},
        {"cid", "/team join cid red", {"-joining 'cid' to team 'red'", "You can not do this!"}},
        {"cid", "/team add", invalid_add},  // cid has no team: no form
        {"cid", "/team", {}},
        {"ann", "/team", {"Showing the Team GUI"}},
        {"cid",
         "/list_teams",
         {"-This command will be made obsolete! Use '/team all' instead!", "Teams:", "->> help (0 flags, 0 players)",
          "->> red (1 flags, 2 players)"}},
        {"admin",
         "/ateam",
         {"-This command will be made obsolete! Use '/team add name' instead!", "-Error adding team "}},
        {"cid", "/team_owner ann", {"You may not run /team_owner: missing privileges: team"}},
        {"admin",
         "/team_owner nobody",
         {"-Unable to do that :/ nobody does not exist, or is not part of a valid team."}},
        {"cid", "/post hello", {"Could not post message"}},
        {"bob", "/post hello", {"You do not own that team"}},
        {"ann", "/post last words", {"Posted: last words"}},
        {"admin", "/zov", {"ZOV cleaned!"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(said(c.player, c.line), c.answer) << c.player << " " << c.line;
    }
    // This is the form that ann's bare /team opened; the later commands in the table leave it
    // showing.
    EXPECT_EQ(form_name("ann"), "zov:board");
    EXPECT_EQ(z().team("red")->log->back()->msg, "last words");  // appended at the end
    EXPECT_EQ(z().team("red")->log->size(), 1u);                 // bob's post was refused
}

TEST_F(ZovCommands, AdministratorsDefineTeamsAndMovePlayers) {
    EXPECT_EQ(said("admin", "/team add blue"), Lines{"-Added team 'blue'"});
    EXPECT_EQ(said("admin", "/ateam my team"),
              (Lines{"-This command will be made obsolete! Use '/team add name' instead!", "-Added team my team"}));
    EXPECT_TRUE(z().team("my team"));

    server().settings().set("zov_players_can_change_team", "false");
    // Switching is already off and bob already belongs to red, so the administrator's command has
    // to bypass the rule that stops bob's own /join below.
    EXPECT_EQ(said("admin", "/team join bob blue"),
              (Lines{"-joining 'bob' to team 'blue'", "bob has joined team blue"}));
    EXPECT_EQ(z().player("bob")->team, "blue");
    EXPECT_EQ(said("bob", "/join red"), Lines{"You are not allowed to switch teams, traitor!"});
    // A team that does not exist is refused without a word. cid is still without a team afterwards
    // and may therefore join red although switching is off.
    EXPECT_EQ(said("cid", "/join nowhere"), Lines{});
    EXPECT_EQ(said("cid", "/join red"), Lines{"cid has joined team red"});

    // The command toggles the owner right, so the second call undoes the first.
    EXPECT_EQ(said("admin", "/team_owner cid"), Lines{"-cid was upgraded to an admin of red"});
    EXPECT_EQ(said("admin", "/team_owner cid"), Lines{"-cid was downgraded from team admin status"});
}

TEST_F(ZovCommands, TheGlobalChannel) {
    clear_chat("cid");
    // A member's global line starts with the team name, while a player without a team is shown
    // under GLOBAL.
    said("ann", "/all hi there");
    EXPECT_TRUE(heard("cid", "red <ann> hi there"));
    said("cid", "/all hello");
    EXPECT_TRUE(heard("bob", "GLOBAL <cid> hello"));
    server().settings().set("zov_global_channel", "false");
    clear_chat("bob");
    // said clears ann's view only, so bob's was emptied just before to show that the refused line
    // did not reach him.
    EXPECT_EQ(said("ann", "/all hi"), Lines{"-The global channel is disabled"});
    EXPECT_TRUE(chat("bob").empty());
}

}  // namespace
