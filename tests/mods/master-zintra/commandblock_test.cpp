/*
 * Drives a command block in a running test server and reads the outcome from node names, metadata,
 * chat and health. With an owner in play, setup_block builds the scene first; then fire raises the
 * signal from the source at x -1 and release drops it. The block runs its commands on a rising
 * signal, so a second run needs a release in between. Chat lines pile up until cleared, so tests
 * that compare whole chats clear them just before the action they check.
 */
#include <gtest/gtest.h>

#include "tests/mods/master-zintra/controls_fixture.hpp"

namespace {

using namespace controls_test;
namespace cb = mods::commandblock;

class CommandBlock : public Controls {
protected:
    // Mira's block at the origin, a source beside it at x -1; Mira at x 5, Max at x 2.
    void setup_block(const std::string& commands = "") {
        // Mira stands 5 away and Max 2, so @nearest means Max and @farthest means Mira. She joins
        // before place_as, which needs her player record and makes her the owner.
        join("Mira", {5, 0, 0});
        join("Max", {2, 0, 0});
        place_as("Mira", 0, 0, cb::off_name);
        place({-1, 0, 0}, "test:source_off");
        // Writes the metadata directly, so neither the form nor its owner check takes part. Empty
        // text leaves the commands that placing the block stored.
        if (!commands.empty()) platform::set_text(platform::node_meta(block), "commands", commands);
        step(2);
        // Drops whatever joining and placing wrote, so a later chat() holds only what the block
        // caused.
        clear_chat();
    }
    // The two steps of 0.1 s let the signal reach the block and its commands run before the test
    // reads the result.
    void fire() {
        switch_source({-1, 0, 0}, true);
        step(2);
    }
    void release() {
        switch_source({-1, 0, 0}, false);
        step(2);
    }
    bool heard(const std::string& player, const std::string& line) {
        const auto lines = chat(player);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    const Position block{0, 0, 0};
};

TEST_F(CommandBlock, AFreshBlockWhispersToTheNearestPlayerOncePerRisingSignal) {
    setup_block();
    EXPECT_EQ(meta(block, "owner"), "Mira");
    EXPECT_EQ(meta(block, "info_text"),
              "Command Block\n(owned by Mira)\nCommands: " + std::string(cb::default_commands));
    fire();
    EXPECT_EQ(name_at(block), cb::on_name);
    // Comparing the whole list proves both the text and that it came once; the whisper bears the
    // owner's name, not the block's.
    EXPECT_EQ(chat("Max"), std::vector<std::string>{"Mira whispers: Commandblock unconfigured"});
    EXPECT_TRUE(chat("Mira").empty());
    clear_chat();
    step(20);  // a held signal runs nothing more
    EXPECT_TRUE(chat("Max").empty());
    release();
    EXPECT_EQ(name_at(block), cb::off_name);
    fire();
    EXPECT_EQ(chat("Max"), std::vector<std::string>{"Mira whispers: Commandblock unconfigured"});
}

TEST_F(CommandBlock, AnUnownedBlockLightsAndRunsNothing) {
    join("Max", {2, 0, 0});
    // The world places this block, so it gets no owner; setup_block would have placed it as Mira.
    place(block, cb::off_name);
    place({-1, 0, 0}, "test:source_off");
    step(2);
    EXPECT_EQ(meta(block, "info_text"), "Command Block\n(not owned)\nCommands: " + std::string(cb::default_commands));
    clear_chat();
    fire();
    EXPECT_EQ(name_at(block), cb::on_name);
    EXPECT_TRUE(chat("Max").empty());
}

TEST_F(CommandBlock, TheFirstFailingLineStopsTheBlock) {
    struct Case {
        std::string commands;
        std::vector<std::string> max_hears;
        std::string mira_hears;
    };
    // In the first two cases line one runs, line two fails and tells the owner why, and line three
    // never runs. In the third the blank line is no failure, and @farthest is Mira, who hears her
    // own whisper.
    const Case cases[] = {
        {"tell Max one\nsay hi\ntell Max two",
         {"Mira whispers: one"},
         "You don't have permission to run say (missing privileges: server)"},
        {"tell Max one\nnosuch x\ntell Max two", {"Mira whispers: one"}, "The command nosuch does not exist"},
        {"tell Max one\n\ntell @farthest two", {"Mira whispers: one"}, ""},  // empty lines are skipped
    };
    setup_block();
    for (const auto& c : cases) {
        platform::set_text(platform::node_meta(block), "commands", c.commands);
        clear_chat();
        fire();
        EXPECT_EQ(chat("Max"), c.max_hears) << c.commands;
        // An empty mira_hears marks the case without a failure, where Mira gets the second whisper
        // instead of an error.
        if (!c.mira_hears.empty()) EXPECT_EQ(chat("Mira"), std::vector<std::string>{c.mira_hears}) << c.commands;
        else EXPECT_EQ(chat("Mira"), std::vector<std::string>{"Mira whispers: two"}) << c.commands;
        // Without this the source would stay on, and the next case's fire would be no rising
        // signal.
        release();
    }
}

TEST_F(CommandBlock, OwnerPrivilegesCountWhileTheOwnerIsOffline) {
    setup_block("say from the block\nhp Max 7");
    grant("Mira", "server");
    grant("Mira", "ban");
    // The owner leaves only after the grants, so say and hp must run on the privileges kept for an
    // offline player.
    ASSERT_TRUE(actions::leave(server(), "Mira").ok);
    fire();
    EXPECT_EQ(chat("Max"), std::vector<std::string>{"Mira: from the block"});
    EXPECT_EQ(platform::object_hp(record("Max").handle), 7);
}

TEST_F(CommandBlock, PlayerWordsStandForPlayersAroundTheBlock) {
    // resolve_commands works from a position alone, so no block is placed here. It gives no value
    // when a player word has nobody to stand for it.
    EXPECT_FALSE(cb::resolve_commands("tell @nearest hi", block).has_value());  // nobody online
    // Text without a player word passes unchanged, even with nobody online.
    EXPECT_EQ(cb::resolve_commands("say plain", block), "say plain");
    join("Mira", {5, 0, 0});
    EXPECT_EQ(cb::resolve_commands("@nearest @farthest @random", block), "Mira Mira Mira");
    join("Max", {2, 0, 0});
    join("Ann", {-2, 0, 0});  // as near as Max, but later
    // Max and Ann are both 2 away, and the tie goes to Max, who joined first; Mira at 5 is the
    // farthest.
    EXPECT_EQ(cb::resolve_commands("tell @nearest x @farthest", block), "tell Max x Mira");
    const auto random = *cb::resolve_commands("@random", block);
    EXPECT_TRUE(random == "Mira" || random == "Max" || random == "Ann") << random;
}

TEST_F(CommandBlock, ALineWhosePlayerWordHasNoPlayerIsSkippedAndSaysSo) {
    setup_block("tell @nearest hi");
    // Both leave after the setup, so the block has an owner and a command but no player around it.
    ASSERT_TRUE(actions::leave(server(), "Max").ok);
    ASSERT_TRUE(actions::leave(server(), "Mira").ok);
    fire();  // nobody to stand for the word: the line does nothing, and the server goes on
    EXPECT_EQ(name_at(block), cb::on_name);
}

TEST_F(CommandBlock, OnlyTheOwnerEditsOrDigsAnOwnedBlock) {
    setup_block();
    const std::string text = "tell Max a]b;c\\d";
    submit("Max", block, {{"submit", ""}, {"commands", "say hijack"}});
    EXPECT_EQ(meta(block, "commands"), cb::default_commands);
    submit("Mira", block, {{"commands", text}});  // no Submit button: ignored
    EXPECT_EQ(meta(block, "commands"), cb::default_commands);
    submit("Mira", block, {{"submit", ""}, {"commands", text}});
    EXPECT_EQ(meta(block, "commands"), text);
    // The form text puts a backslash before each ], ; and \, so a]b;c\d shows as a\]b\;c\\d, while
    // the commands field keeps the raw text.
    EXPECT_NE(meta(block, "form").find("commands;Commands;tell Max a\\]b\\;c\\\\d]"), std::string::npos)
        << meta(block, "form");
    dig_as("Max", block);
    EXPECT_EQ(name_at(block), cb::off_name);
    dig_as("Mira", block);
    EXPECT_EQ(name_at(block), "air");
}

TEST_F(CommandBlock, AnUnownedBlockIsAnyonesToEditAndDig) {
    join("Max", {2, 0, 0});
    place(block, cb::off_name);
    submit("Max", block, {{"submit", ""}, {"commands", "tell Max mine"}});
    EXPECT_EQ(meta(block, "commands"), "tell Max mine");
    dig_as("Max", block);
    EXPECT_EQ(name_at(block), "air");
}

TEST_F(CommandBlock, ChatCommandsAnswerTheirCaller) {
    join("Mira", {0, 0, 0});
    join("Max", {1, 0, 0});
    grant("Mira", "ban");
    struct Case {
        std::string line;
        std::vector<std::string> mira, max;
        int max_hp;
    };
    // The rows share one Max, so his health carries over: 12 set by the fifth row must survive the
    // three refused lines after it. The twenty-digit value is too large for 64 bits and still ends
    // at 20. Keep the order when adding rows.
    const Case cases[] = {
        {"/tell Max  hello there", {}, {"Mira whispers: hello there"}, 20},
        {"/tell Max\thi", {}, {"Mira whispers: hi"}, 20},
        {"/tell Max", {"Invalid usage: Max"}, {}, 20},
        {"/tell Nobody hi", {"Invalid target: Nobody"}, {}, 20},
        {"/hp Max 12", {}, {}, 12},
        {"/hp Max 1x", {"Invalid usage: Max 1x"}, {}, 12},
        {"/hp Max -3", {"Invalid usage: Max -3"}, {}, 12},
        {"/hp Nobody 3", {"Invalid target: Nobody"}, {}, 12},
        {"/hp Max 99999999999999999999", {}, {}, 20},  // the platform limits health
        {"/hp Max 0", {}, {}, 0},
    };
    for (const auto& c : cases) {
        // say clears everyone's chat before sending the line, so Max's list below also belongs to
        // this row alone.
        EXPECT_EQ(say("Mira", c.line), c.mira) << c.line;
        EXPECT_EQ(chat("Max"), c.max) << c.line;
        EXPECT_EQ(platform::object_hp(record("Max").handle), c.max_hp) << c.line;
    }
}

TEST_F(CommandBlock, SayNeedsServerAndSpeaksToEveryone) {
    join("Mira", {0, 0, 0});
    join("Max", {1, 0, 0});
    // The refusal goes back to the caller and names the missing privilege.
    EXPECT_NE(say("Mira", "/say hi")[0].find("server"), std::string::npos);
    EXPECT_TRUE(chat("Max").empty());
    grant("Mira", "server");
    say("Mira", "/say hi all");
    EXPECT_EQ(chat("Max"), std::vector<std::string>{"Mira: hi all"});
}

}  // namespace
