/*
 * Exercises the state behind the team game directly, without going through its commands for the
 * most part: settings, teams and their members, allocation of new players, boards, diplomacy and
 * the saved file. Tests change the shared table, then read it back either at once or after a
 * restart on the same world, where it has to be rebuilt from zov.txt. Since records are held by
 * pointer from several places, many checks compare pointers and not just contents, so that a
 * change made through one holder is seen by the others.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/settings.hpp"
#include "platform/settings.hpp"
#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using mods::zov_records::BoardEntry;
using platform::Value;
using zov_test::ZovFixture;
namespace actions = engine::actions;

class ZovCore : public ZovFixture {
protected:
    // Adds the prefix under which the game's settings are stored, so tests use the short names
    // that setting() takes.
    void set(const std::string& key, const std::string& value) { server().settings().set("zov_" + key, value); }
    std::filesystem::path file() { return t_.dir() / "zov.txt"; }
    // Reads the whole saved file; a file that does not exist gives an empty string, not a failure.
    std::string file_text() {
        std::ifstream in(file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following restart reads it.
    void write_file(const std::string& text) { std::ofstream(file(), std::ios::trunc) << text; }
};

TEST_F(ZovCore, SettingsConvertByTheTypeOfTheirDefault) {
    set("multiple_flags", "false");
    set("flag_protect_distance", "10");
    set("allocate_mode", "x");
    set("team_gui_initial", "flags");
    set("undeclared", "7");
    // The type of the declared default decides the conversion. The text "10" becomes the number 10
    // because the default of flag_protect_distance is a number, while "x" cannot become one and so
    // gives allocate_mode its default 0. The text "7" stays text for undeclared, which has no
    // default to take a type from.
    const struct {
        const char* name;
        Value expected;
    } cases[] = {
        {"gui", Value(true)},                  // unset: the default
        {"multiple_flags", Value(false)},      // a boolean, not the text "false"
        {"flag_protect_distance", Value(10)},  // a number
        {"allocate_mode", Value(0)},           // not a number: the default
        {"team_gui_initial", Value("flags")},  // text
        {"default_diplo_state", Value("war")},
        {"undeclared", Value("7")},  // no default: the text as it is
    };
    for (const auto& c : cases) EXPECT_EQ(z().setting(c.name), c.expected) << c.name;

    // A name that is neither set nor declared gives nil and a line on the console, and does not
    // throw.
    EXPECT_TRUE(z().setting("nothing_like_it").is_nil());
    EXPECT_TRUE(console("[DuravavUvuRaze] Setting nothing_like_it not found!"));
}

TEST_F(ZovCore, DefiningTeamsAndJoiningThem) {
    make_team("red");
    // A taken name is an ordinary refusal and gives null, whereas data whose second field is false
    // counts as misuse by the caller and throws.
    EXPECT_EQ(z().team(mods::zov_records::TeamData{"red", true, {}}), nullptr);  // name taken
    EXPECT_THROW(z().team(mods::zov_records::TeamData{"x", false, {}}), std::invalid_argument);
    make_team("blue");
    join("ann");
    join("bob");

    EXPECT_FALSE(z().join("", "red"));
    EXPECT_FALSE(z().join("ann", "nowhere"));
    EXPECT_TRUE(z().join("ann", "red"));
    EXPECT_TRUE(heard("bob", "ann has joined team red"));
    // The right is given by hand so that the next join has something to take away.
    z().player("ann")->auth = true;

    // Joining again, the same team included, takes the owner right away.
    EXPECT_TRUE(z().join("ann", "red"));
    EXPECT_FALSE(z().player("ann")->auth);

    // Moving: the record leaves the old member map and is the one record of both maps.
    EXPECT_TRUE(z().join("ann", "blue"));
    // Both sides of the move are checked: a record left behind in red would be counted twice, and
    // a copy in blue would drift away from the one in the players map.
    EXPECT_EQ(z().count_players_in_team("red"), 0);
    EXPECT_EQ(z().team("blue")->players.at("ann"), z().players.at("ann"));

    set("players_can_change_team", "false");
    EXPECT_TRUE(z().join("bob", "red"));  // no team yet: passes
    clear_chat("bob");
    EXPECT_FALSE(z().join("bob", "blue"));
    EXPECT_EQ(chat("bob"), std::vector<std::string>{"You are not allowed to switch teams, traitor!"});
    EXPECT_EQ(z().player("bob")->team, "red");
    // The third argument forces the move, past the same setting that refused it just above.
    EXPECT_TRUE(z().join("bob", "blue", true));
}

TEST_F(ZovCore, NewPlayersAreAllocatedByTheMode) {
    struct Case {
        const char* mode;
        const char* max;
        std::vector<int> counts;        // members of teams a, b, c
        std::set<std::string> allowed;  // empty: no team
    };
    // In mode 2 the player goes to one of the two largest teams with room: with counts 5, 3, 1 and
    // no limit these are a and b, with a limit of 4 team a is full and b and c remain, and with a
    // limit of 2 just c. Mode 3 takes the smallest team, the first one on a tie, so 4, 1, 1 gives
    // b. It does not look at the limit: 2, 2, 2 with a limit of 2 still gives a, where mode 1
    // finds no team.
    const Case cases[] = {
        {"0", "-1", {1, 1, 1}, {}},         {"1", "2", {2, 2, 2}, {}},
        {"1", "2", {2, 1, 2}, {"b"}},       {"1", "-1", {0, 0, 0}, {"a", "b", "c"}},
        {"2", "-1", {5, 3, 1}, {"a", "b"}}, {"2", "4", {5, 3, 1}, {"b", "c"}},
        {"2", "2", {5, 3, 1}, {"c"}},       {"3", "2", {2, 2, 2}, {"a"}},
        {"3", "-1", {4, 1, 1}, {"b"}},      {"7", "-1", {0, 0, 0}, {}},
    };
    // Counts on across the cases, new1 to new120, so each join is that of a player the server has
    // not seen and allocation takes place.
    int fresh = 0;
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (int draw = 0; draw < 12; ++draw) {
            // Each draw starts from the same counts. Without the clearing, make_team would fail on
            // the taken names and the player allocated in the draw before would be counted as a
            // member.
            z().teams.clear();
            z().players.clear();
            for (std::size_t t = 0; t < 3; ++t) {
                const std::string team(1, char('a' + t));
                make_team(team);
                // Fills the team with bare records a0, a1 and so on, which need no player on the
                // server and pass by the rules of join.
                for (int n = 0; n < c.counts[t]; ++n)
                    z().add_user(team, std::make_shared<mods::zov_records::PlayerRecord>(
                                           mods::zov_records::PlayerRecord{team + std::to_string(n), "", false}));
            }
            set("allocate_mode", c.mode);
            set("maximum_in_team", c.max);
            const std::string name = "new" + std::to_string(++fresh);
            join(name);
            const auto* rec = z().player(name);
            // A player without a record counts as the empty team name, the same as a record with
            // no team.
            seen.insert(rec ? rec->team : "");
        }
        const std::string where = std::string("mode ") + c.mode + " max " + c.max;
        if (c.allowed.empty()) {
            EXPECT_EQ(seen, std::set<std::string>{""}) << where;
        } else {
            // The choice can be random, so the draws need only stay within the allowed teams.
            // std::includes requires sorted ranges, which the two sets provide.
            EXPECT_TRUE(std::includes(c.allowed.begin(), c.allowed.end(), seen.begin(), seen.end())) << where;
            // Here both teams must also turn up, to tell a random choice from a fixed one. With
            // even chances, twelve draws miss one of the two about once in 2048 runs.
            if (c.allowed.size() == 2 && c.mode == std::string("2")) {
                EXPECT_EQ(seen, c.allowed) << where;
            }
        }
    }
    // The log is searched after the whole table, so these lines may come from any of its cases.
    EXPECT_TRUE(logged_error("[DuravavUvuRaze] No teams to join!"));
    EXPECT_TRUE(console("Unknown allocation mode: 7"));
    EXPECT_TRUE(console("was allocated to b"));
}

TEST_F(ZovCore, PostsGoFirstAndOnlyToTeamsThatExist) {
    make_team("red");
    EXPECT_TRUE(z().post("red", BoardEntry{"", "", "", "older", ""}));
    EXPECT_TRUE(z().post("red", BoardEntry{"", "", "", "newer", ""}));
    EXPECT_EQ(z().team("red")->log->front()->msg, "newer");
    // The two accepted posts have been made by now, so equal text before and after shows that the
    // refused one wrote nothing new to the file.
    const std::string before = file_text();
    EXPECT_FALSE(z().post("ghost", BoardEntry{"", "", "", "x", ""}));
    EXPECT_EQ(file_text(), before);
}

TEST_F(ZovCore, DiplomacyPairsAreUnorderedAndRequestsStandOnTheBoard) {
    make_team("a");
    make_team("b");
    EXPECT_EQ(z().diplo.get("a", "b"), "war");
    z().diplo.set("a", "b", "peace");
    z().diplo.set("b", "a", "alliance");
    // Setting the pair in the other order replaces the entry. A second entry would leave the
    // answer dependent on the order in which the teams are named.
    ASSERT_EQ(z().diplo.diplo->size(), 1u);
    EXPECT_EQ(z().diplo.get("a", "b"), "alliance");

    // The request stands on the board of the team that is asked and names the asking team, so it
    // is found as a to b but not as b to a.
    z().post("b", BoardEntry{"request", "diplo", "a", "peace", ""});
    // Posts go first, so this one lies on top of the request and the lookup has to go past it. It
    // also shows below that cancelling removes the request alone.
    z().post("b", BoardEntry{"", "", "", "news", ""});
    EXPECT_EQ(z().diplo.check_requests("a", "b"), "peace");
    EXPECT_FALSE(z().diplo.check_requests("b", "a"));
    z().diplo.cancel_requests("a", "b");
    EXPECT_FALSE(z().diplo.check_requests("a", "b"));
    EXPECT_EQ(z().team("b")->log->size(), 1u);
}

TEST_F(ZovCore, TheStateSurvivesARestart) {
    make_team("red");
    make_team("blue");
    member("ann", "red");
    owner("ann");
    z().area.add_flag("red", {3, 0, 4});
    z().team("red")->flags[0]->name = "North";
    z().team("red")->flags[0]->claimed = mods::zov_records::Claim{"blue", "bob"};
    // The spawn is the flag's own record, not a copy of its place.
    z().team("red")->spawn = z().team("red")->flags[0];
    z().team("red")->data.color = "green";
    z().post("red", BoardEntry{"request", "diplo", "blue", "peace", ""});
    z().post("red", BoardEntry{"", "", "", "hello", "flag_info"});
    z().diplo.set("red", "blue", "alliance");
    // The name, claim, spawn and colour were written straight into the records, so the save is
    // asked for once they are in place.
    z().save();

    restart();
    ASSERT_TRUE(z().team("red"));
    const auto& red = *z().team("red");
    EXPECT_EQ(red.data.color, "green");
    ASSERT_EQ(red.flags.size(), 1u);
    EXPECT_EQ(red.flags[0]->name, "North");
    EXPECT_EQ(red.flags[0]->claimed->player, "bob");
    EXPECT_EQ(red.spawn->x, 3);
    ASSERT_EQ(red.log->size(), 2u);
    // The board keeps its order, newest first: the later post is entry 0 and the request entry 1.
    EXPECT_EQ(red.log->at(0)->icon, "flag_info");
    EXPECT_TRUE(red.log->at(1)->is_request());
    EXPECT_EQ(red.players.at("ann"), z().players.at("ann"));  // relinked
    EXPECT_TRUE(z().players.at("ann")->auth);
    EXPECT_EQ(z().diplo.get("blue", "red"), "alliance");
    ASSERT_EQ(z().claimed.size(), 1u);
    // The list of claimed flags is rebuilt from the claims on the flags and must share their
    // records, or ending a claim through one would leave the other stale.
    EXPECT_EQ(z().claimed[0], red.flags[0]);
}

TEST_F(ZovCore, ShutdownSavesWhatThePartLeftInMemory) {
    make_team("red");
    z().diplo.set("red", "blue", "peace");  // set alone does not save
    server().shutdown();
    restart();
    EXPECT_EQ(z().diplo.get("red", "blue"), "peace");
}

TEST_F(ZovCore, AnUnreadableFileIsReportedAndKeptAside) {
    make_team("red");
    z().save();
    restart();
    // The table is opened but not closed, so the parse fails as a whole. The text has to outlast
    // the stop inside restart, because the checks expect the new server to find it.
    write_file("{teams = {red = ");  // cut short
    restart();
    EXPECT_TRUE(z().teams.empty());
    EXPECT_TRUE(logged_error("zov.txt cannot be read"));
    const auto aside = t_.dir() / "zov.txt.unreadable";
    ASSERT_TRUE(std::filesystem::exists(aside));
    std::ifstream in(aside);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "{teams = {red = ");
    make_team("blue");  // saving goes on, the damaged text is kept
    EXPECT_TRUE(std::filesystem::exists(aside));
}

// Builds a file that parses but has one fault of each kind, and checks how much goes with each. A
// bad colour or log costs that field alone, a bad flag costs that flag, and a bad player or team
// entry costs the whole entry.
TEST_F(ZovCore, ADamagedFileLosesOnlyWhatDoesNotFit) {
    Value flag_ok = Value::table();
    flag_ok.set("x", 1), flag_ok.set("y", 0), flag_ok.set("z", 2), flag_ok.set("team", "red");
    Value flag_bad = flag_ok;
    flag_bad.set("x", "far");
    Value flag_frac = flag_ok;
    flag_frac.set("y", 0.5);
    Value flag_foreign = flag_ok;
    flag_foreign.set("team", "blue");
    Value flags = Value::table();
    // Of the five entries just the first fits: the others have text for x, a fraction for y, a
    // number in place of a table, and a team other than the one whose list holds them.
    flags.push(flag_ok), flags.push(flag_bad), flags.push(flag_frac), flags.push(Value(7)), flags.push(flag_foreign);
    Value data = Value::table();
    data.set("name", "red"), data.set("add_team", true), data.set("color", "purple");
    Value red = Value::table();
    red.set("data", data), red.set("flags", flags), red.set("log", "not a list");
    // This team is stored under blue while its data is named other; a key and a name that disagree
    // drop the team.
    Value wrong_key = Value::table();
    Value data2 = Value::table();
    data2.set("name", "other");
    wrong_key.set("data", data2);
    Value teams = Value::table();
    teams.set("red", red), teams.set("blue", wrong_key), teams.set(3, red);
    Value ann = Value::table();
    // A text where a boolean belongs drops ann entirely, whereas bob, who has no auth at all, is
    // kept.
    ann.set("name", "ann"), ann.set("team", "red"), ann.set("auth", "yes");
    Value bob = Value::table();
    bob.set("name", "bob"), bob.set("team", "red");
    Value players = Value::table();
    players.set("ann", ann), players.set("bob", bob), players.set("cid", Value(1));
    Value root = Value::table();
    // A number in place of the diplomacy table must not stop the rest from loading.
    root.set("teams", teams), root.set("players", players), root.set("diplo", Value(3));
    write_file(platform::serialize_value(root));

    restart();
    ASSERT_EQ(z().teams.size(), 1u);
    const auto& t = *z().team("red");
    ASSERT_EQ(t.flags.size(), 1u);
    EXPECT_EQ(t.flags[0]->z, 2);
    EXPECT_FALSE(t.data.color);
    EXPECT_TRUE(t.log->empty());
    EXPECT_EQ(z().players.size(), 1u);
    EXPECT_TRUE(z().team("red")->players.count("bob"));
    EXPECT_TRUE(logged_error("zov.txt: dropped"));
    // The damaged original is put aside even though part of it could be used, so what was dropped
    // can still be recovered by hand.
    EXPECT_TRUE(std::filesystem::exists(t_.dir() / "zov.txt.unreadable"));
}

TEST_F(ZovCore, ReloadRelinksMembersAndRebuildsClaims) {
    make_team("red");
    member("ann", "red");
    z().area.add_flag("red", {1, 0, 1});
    z().team("red")->flags[0]->claimed = mods::zov_records::Claim{"blue", "bob"};
    z().save();
    actions::chat(server(), "ann", "/reload_zov");  // without the privilege: refused
    // Both /team_owner and /reload_zov are run with this privilege, which is taken away again
    // before the last check.
    server().objects().player_by_name("ann")->privileges.insert("team");
    clear_chat("ann");
    say("ann", "/team_owner ann");
    EXPECT_TRUE(z().player("ann")->auth);
    EXPECT_EQ(say("ann", "/reload_zov"), std::vector<std::string>{"ZOV core reloaded!"});
    // A reload creates new records, so the team's member map must point at those now in the
    // players map.
    EXPECT_EQ(z().team("red")->players.at("ann"), z().players.at("ann"));
    ASSERT_EQ(z().claimed.size(), 1u);
    // The owner right of the relinked record is the one the owner command set.
    z().players.at("ann")->auth = false;
    // With the privilege gone it cannot be what decides can_mod, so the answer shows whether the
    // team's record saw the owner right cleared through the players map.
    server().objects().player_by_name("ann")->privileges.erase("team");
    EXPECT_FALSE(z().can_mod("ann", "red"));
}

}  // namespace
