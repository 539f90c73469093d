/*
 * Feeds typed lines to the engine's chat handling and checks the outcome, the command handler's
 * arguments, the log and what lands in a player's chat view. A line that starts with a slash goes
 * to a registered command, after a check of the caller's privileges; other text goes to the
 * players online. The remaining tests cover messages sent by modules and how privileges are
 * parsed, defaulted, checked and stored. Handlers and sinks write into containers owned by the
 * test, which are compared at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/client/chat.hpp"
#include "engine/client/client_events.hpp"
#include "tests/support/event_text.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using engine::ChatOutcome;
using services_test::ServicesFixture;

// Gives an empty string when the player has received nothing, so a failed check prints text
// instead of reading a missing last entry.
std::string last_chat(const engine::PlayerRecord& player) {
    return player.view.chat.empty() ? "" : player.view.chat.back().text;
}

// Registers one command that needs two privileges. Its handler records each call as caller, a bar
// and the parameter, so "anna|" stands for a call with an empty parameter.
class ChatLines : public ServicesFixture {
protected:
    ChatLines() {
        platform::ChatCommandDef ban;
        ban.privileges = {"server", "ban"};
        ban.handler = [this](const std::string& caller, const std::string& param) {
            calls.push_back(caller + "|" + param);
        };
        platform::define_chat_command("ban", ban);
    }
    std::vector<std::string> calls;
};

// The privileges held may exceed those required: interact plays no part here. Both blanks after
// the command name are dropped, which leaves "ben for griefing".
TEST_F(ChatLines, CommandRunsWithTheRestForAHolderOfEveryPrivilege) {
    auto& anna = online_player("anna");
    anna.privileges = {"server", "ban", "interact"};
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban  ben for griefing"), ChatOutcome::command_ran);
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban"), ChatOutcome::command_ran);
    EXPECT_EQ(calls, (std::vector<std::string>{"anna|ben for griefing", "anna|"}));
    EXPECT_TRUE(anna.view.chat.empty());  // a command line is not broadcast
}

// Blanks between name and parameter are dropped, but those inside and at the end stay. So "/ban \t
// a  b " yields "a  b " with its double blank and its last one.
TEST_F(ChatLines, CommandNameEndsAtAnyBlankAndTheParameterIsKeptAsTyped) {
    auto& anna = online_player("anna");
    anna.privileges = {"server", "ban"};
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban\tben"), ChatOutcome::command_ran);
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban ben  \t"), ChatOutcome::command_ran);
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban \t a  b "), ChatOutcome::command_ran);
    EXPECT_EQ(calls, (std::vector<std::string>{"anna|ben", "anna|ben  \t", "anna|a  b "}));
}

// Only the first slash marks a command and the rest belongs to the name. "//set stone" therefore
// looks up "/set", and "///set" looks up "//set", which nobody registered.
TEST_F(ChatLines, ASlashInTheNameMakesAnotherCommand) {
    auto& anna = online_player("anna");
    std::vector<std::string> set_calls;
    platform::ChatCommandDef set;
    set.handler = [&](const std::string&, const std::string& param) { set_calls.push_back("/set " + param); };
    platform::define_chat_command("/set", set);
    // The same variable is registered twice with different handlers. The expected calls show that
    // "/set" still runs the first one after this change.
    set.handler = [&](const std::string&, const std::string& param) { set_calls.push_back("set " + param); };
    platform::define_chat_command("set", set);

    EXPECT_EQ(engine::handle_chat_line(server(), anna, "//set stone"), ChatOutcome::command_ran);
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/set x"), ChatOutcome::command_ran);
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "///set"), ChatOutcome::unknown_command);
    EXPECT_EQ(set_calls, (std::vector<std::string>{"/set stone", "set x"}));
    EXPECT_NE(platform::lookup_chat_command("/set"), platform::lookup_chat_command("set"));
}

// The answer lists just what the caller lacks. With ban held it names server; with nothing held it
// names both in sorted order, although the command declares server first.
TEST_F(ChatLines, CommandRefusedNamesTheMissingPrivileges) {
    auto& anna = online_player("anna");
    anna.privileges = {"interact", "ban"};
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/ban ben"), ChatOutcome::missing_privileges);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(last_chat(anna).find("missing privileges: server"), std::string::npos) << last_chat(anna);

    anna.privileges.clear();
    engine::handle_chat_line(server(), anna, "/ban ben");
    EXPECT_NE(last_chat(anna).find("missing privileges: ban, server"), std::string::npos) << last_chat(anna);
}

TEST_F(ChatLines, UnknownCommandIsAnsweredToThePlayerOnly) {
    auto& anna = online_player("anna");
    auto& ben = online_player("ben");
    // A lone slash has an empty command name and is treated like any other unknown command.
    for (const std::string line : {"/nosuch thing", "/"}) {
        EXPECT_EQ(engine::handle_chat_line(server(), anna, line), ChatOutcome::unknown_command) << line;
        EXPECT_NE(last_chat(anna).find("Unknown command"), std::string::npos) << line;
    }
    EXPECT_TRUE(ben.view.chat.empty());
}

TEST_F(ChatLines, PlainLineReachesEveryOnlinePlayerAndTheSinks) {
    auto& anna = online_player("anna");
    auto& ben = online_player("ben");
    // Created but not set online, so this player must receive nothing.
    auto& away = server().objects().create_player("away");
    std::vector<std::string> printed;
    server().client_events().add_sink(
        [&](const engine::ClientEvent& e) { printed.push_back(frostvale_test::event_text(e)); });

    EXPECT_EQ(engine::handle_chat_line(server(), anna, "hello all"), ChatOutcome::sent);
    // A line of blanks produces no message: the expected list of printed events holds just the two
    // from the line before.
    EXPECT_EQ(engine::handle_chat_line(server(), anna, "   "), ChatOutcome::nothing);

    EXPECT_EQ(last_chat(anna), "<anna> hello all");
    EXPECT_EQ(last_chat(ben), "<anna> hello all");
    EXPECT_TRUE(away.view.chat.empty());
    // The sinks get one event for each receiving player, not one for the line.
    EXPECT_EQ(printed, (std::vector<std::string>{"chat anna: <anna> hello all", "chat ben: <anna> hello all"}));
}

// An exception thrown by a handler must not leave handle_chat_line. It becomes an outcome of its
// own, an error in the log with the exception's text, and a notice to the caller.
TEST_F(ChatLines, FailingCommandIsContainedLoggedAndAnswered) {
    auto& anna = online_player("anna");
    platform::ChatCommandDef broken;
    broken.handler = [](const std::string&, const std::string&) { throw std::runtime_error("no such team"); };
    platform::define_chat_command("team", broken);

    EXPECT_EQ(engine::handle_chat_line(server(), anna, "/team red"), ChatOutcome::command_failed);
    EXPECT_TRUE(logged("error", "chat command /team: no such team"));
    EXPECT_NE(last_chat(anna).find("/team failed"), std::string::npos);
}

// A message is marked as prefixed unless the caller passes false. The one sent to an unknown name
// is dropped, so three of the four calls reach anna.
TEST_F(ChatLines, SentLinesKeepTheirPrefixChoice) {
    auto& anna = online_player("anna");
    platform::send_chat_to_player("anna", "team help", false);
    platform::send_chat_to_player("anna", "welcome");
    platform::send_chat_to_player("nobody", "lost");
    platform::send_chat_to_all("server restarts");
    ASSERT_EQ(anna.view.chat.size(), 3u);
    EXPECT_FALSE(anna.view.chat.entries()[0].prefixed);
    EXPECT_TRUE(anna.view.chat.entries()[1].prefixed);
    EXPECT_EQ(anna.view.chat.entries()[2].text, "server restarts");
}

// The result pairs a flag with the missing names, which is empty when all are held. Of the four
// asked for, anna lacks ban and server. An unknown player holds nothing.
TEST_F(ChatLines, CheckPrivilegesListsTheMissingSorted) {
    online_player("anna").privileges = {"interact", "team"};
    const auto [holds, missing] = platform::check_privileges("anna", {"team", "server", "ban", "interact"});
    EXPECT_FALSE(holds);
    EXPECT_EQ(missing, (std::vector<std::string>{"ban", "server"}));
    EXPECT_EQ(platform::check_privileges("anna", {"team"}), std::make_pair(true, std::vector<std::string>{}));
    EXPECT_FALSE(platform::check_privileges("stranger", {"interact"}).first);
}

// Names are trimmed and empty parts dropped, so " fly ,, fast," gives just fly and fast.
TEST(PrivilegeList, ParsesCommaSeparatedNames) {
    const struct {
        std::string text;
        platform::PrivilegeSet privileges;
    } cases[] = {
        {"interact, shout", {"interact", "shout"}},
        {" fly ,, fast,", {"fly", "fast"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::parse_privilege_list(c.text), c.privileges) << c.text;
}

TEST(PrivilegeList, DefaultsComeFromTheSettingElseInteractAndShout) {
    {
        // The enclosing block ends this server before the one with the setting starts.
        frostvale_test::TestServer t;
        EXPECT_EQ(engine::default_privileges(t.server()), (platform::PrivilegeSet{"interact", "shout"}));
    }
    frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(), {{"default_privs", "interact, fly"}});
    // The setting replaces the built-in defaults and does not add to them: shout is gone.
    EXPECT_EQ(engine::default_privileges(t.server()), (platform::PrivilegeSet{"interact", "fly"}));
}

TEST(StoredPrivileges, AreKeptWithThePlayerOverARestart) {
    frostvale_test::TestServer t;
    // This reference belongs to the server before the restart and must not be used after it.
    engine::PlayerRecord& anna = t.server().objects().create_player("anna");
    anna.privileges = {"interact", "team"};
    t.restart();
    // Not known to the new server: read from the world database.
    EXPECT_EQ(t.server().objects().player_by_name("anna"), nullptr);
    EXPECT_EQ(platform::player_privileges("anna"), (platform::PrivilegeSet{"interact", "team"}));
    // Reading the stored privileges must not create a player record as a side effect.
    EXPECT_EQ(t.server().objects().player_by_name("anna"), nullptr);
    EXPECT_TRUE(platform::player_privileges("never_seen").empty());
}

}  // namespace
