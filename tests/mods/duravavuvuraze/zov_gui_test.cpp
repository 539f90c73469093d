/*
 * Drives the team forms of the zov mod on a test server. A form is opened by calling its function,
 * by pressing a tab or by placing against a flag; its text is searched for fragments, and submit
 * answers it with named fields as a client would. The effects are read back from the team logs,
 * the diplomacy state, the flag list, the map and player positions. Steps within a test build on
 * each other, because an answer belongs to the form shown last and the logs keep growing, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "engine/core/settings.hpp"
#include "mods/duravavuvuraze/zov/gui.hpp"
#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using mods::zov_records::BoardEntry;
using platform::Position;
using zov_test::ZovFixture;
namespace actions = engine::actions;

// Two teams with an owner each, plus rik as a plain member of red, so a test can hold what an
// owner may do against what a member of the same team may do.
class ZovForms : public ZovFixture {
protected:
    ZovForms() {
        make_team("red");
        make_team("blue");
        member("ann", "red");  // red's owner
        owner("ann");
        member("rik", "red");  // a member who is no owner
        member("bob", "blue");
        owner("bob");
    }
    // Adds the mod's prefix: set("team_gui", ...) writes zov_team_gui. Settings of the server
    // itself, such as static_spawnpoint, have to go through server().settings() directly.
    void set(const std::string& key, const std::string& value) { server().settings().set("zov_" + key, value); }
    void news(const std::string& team, const std::string& msg) { z().post(team, BoardEntry{"", "", "", msg, ""}); }
    // The entry goes to the team being asked. The asking team stands in the third field and the
    // wanted state in the fourth, where a news line has its text.
    void request(const std::string& to, const std::string& from, const std::string& state) {
        z().post(to, BoardEntry{"request", "diplo", from, state, ""});
    }
    // Moves on one character after each match, so overlapping matches would count too; an absent
    // fragment gives 0.
    int count(const std::string& player, const std::string& fragment) {
        const std::string text = form_text(player);
        int n = 0;
        for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
        return n;
    }
};

TEST_F(ZovForms, TheBoardShowsRequestsToOwnersAndTheNewestNews) {
    request("red", "blue", "peace");
    mods::zov_gui::team_board("rik", "red");
    EXPECT_TRUE(form_has("rik", "Welcome to the news panel"));  // only a request: not for rik
    EXPECT_FALSE(form_has("rik", "Clear all"));

    for (int n = 1; n <= 12; ++n) news("red", "news " + std::to_string(n));
    mods::zov_gui::team_board("rik", "red");
    EXPECT_EQ(count("rik", "label["), 9);
    EXPECT_TRUE(form_has("rik", "news 12"));
    EXPECT_TRUE(form_has("rik", "news 4"));
    EXPECT_FALSE(form_has("rik", "news 3]"));
    EXPECT_FALSE(form_has("rik", "offers"));

    // Entries are laid out from the newest: the old request comes after the ninth news line, so
    // it is left out; a new one stands first and pushes three news lines out.
    mods::zov_gui::team_board("ann", "red");
    EXPECT_FALSE(form_has("ann", "offers"));
    request("red", "blue", "alliance");
    mods::zov_gui::team_board("ann", "red");
    EXPECT_EQ(form_name("ann"), "zov:board");
    EXPECT_TRUE(form_has("ann", "blue offers an alliance treaty"));
    EXPECT_TRUE(form_has("ann", "btn_y1;Yes"));
    EXPECT_TRUE(form_has("ann", "btn_n1;No"));
    EXPECT_TRUE(form_has("ann", "diplo_alliance.png"));
    EXPECT_TRUE(form_has("ann", "clear;Clear all"));
    // One label for the request and six for news 12 down to 7: a request takes the room of three
    // news lines.
    EXPECT_EQ(count("ann", "label["), 7);
    EXPECT_TRUE(form_has("ann", "news 7]"));
    EXPECT_FALSE(form_has("ann", "news 6]"));
}

TEST_F(ZovForms, TabsCloseUpWhenOneIsOff) {
    mods::zov_gui::team_board("ann", "red");
    // Each tab is 2 wide, so four of them stand at x = 1, 3, 5 and 7. With the flags tab off,
    // diplomacy moves from 5 to 3 and settings from 7 to 5, leaving no gap.
    for (const char* tab : {"button[1,0;2,1;board;News]", "button[3,0;2,1;flags;Flags]",
                            "button[5,0;2,1;diplo;Diplomacy]", "button[7,0;2,1;admin;Settings]"})
        EXPECT_TRUE(form_has("ann", tab)) << tab;
    set("flag_teleport_gui", "false");
    mods::zov_gui::team_board("ann", "red");
    EXPECT_TRUE(form_has("ann", "button[3,0;2,1;diplo;Diplomacy]"));
    EXPECT_TRUE(form_has("ann", "button[5,0;2,1;admin;Settings]"));

    submit("ann", {{"admin", "Settings"}});
    EXPECT_EQ(form_name("ann"), "zov:team_settings");
    set("team_gui", "false");
    // A working tab would have replaced the form, so finding the settings form still in place
    // proves that none was sent.
    submit("ann", {{"board", "News"}});
    EXPECT_EQ(form_name("ann"), "zov:team_settings");  // forms off: nothing new shown
}

TEST_F(ZovForms, FlagButtonsMoveOntoOwnFlagsOnly) {
    z().area.add_flag("red", {-12, 5, 30});
    // Together with the first flag this makes 25, more than the 20 buttons the form shows. The
    // cast is needed because braces do not allow narrowing an int variable to double.
    for (int n = 1; n < 25; ++n) z().area.add_flag("red", {double(n), 0, 20});
    mods::zov_gui::team_flags("ann", "red");
    EXPECT_EQ(count("ann", "goto_"), 20);
    // The button's name carries the position joined by underscores. The commas in its label are
    // escaped because a plain comma separates values in the form text.
    EXPECT_TRUE(form_has("ann", "goto_-12_5_30;(-12\\,5\\,30)"));
    set("spawn_in_flag_teleport_gui", "true");
    mods::zov_gui::team_flags("ann", "red");
    // Still 20: the spawn button takes the first place and leaves 19 for flags.
    EXPECT_EQ(count("ann", "goto_"), 20);
    EXPECT_TRUE(form_has("ann", "button[1,2;2,1;goto_0_0_0;Spawn]"));

    // The target comes from the field's name, not from its value, and has to be one of red's flags
    // or the spawn point. That is why the made-up 7_7_7 below leaves ann where she is.
    submit("ann", {{"goto_-12_5_30", "x"}});
    EXPECT_EQ(platform::object_position(handle("ann")), (Position{-12, 5, 30}));
    submit("ann", {{"goto_7_7_7", "x"}});  // no flag of red
    EXPECT_EQ(platform::object_position(handle("ann")), (Position{-12, 5, 30}));
    submit("ann", {{"goto_0_0_0", "Spawn"}});
    EXPECT_EQ(platform::object_position(handle("ann")), (Position{0, 0, 0}));
}

TEST_F(ZovForms, TheSpawnButtonOnlyForASpawnPointThatReadsAsNumbers) {
    z().area.add_flag("red", {1, 0, 20});
    set("spawn_in_flag_teleport_gui", "true");
    // "4x" begins with a digit but is not a number as a whole, so it must not pass as 4. Blanks
    // around a number do no harm: " 4 " gives goto_4_0_0.
    server().settings().set("static_spawnpoint", "4x,0,0");
    mods::zov_gui::team_flags("ann", "red");
    EXPECT_FALSE(form_has("ann", ";Spawn]"));
    server().settings().set("static_spawnpoint", " 4 ,0,0");
    mods::zov_gui::team_flags("ann", "red");
    EXPECT_TRUE(form_has("ann", "goto_4_0_0;Spawn]"));
}

TEST_F(ZovForms, APeaceRequestIsSentSeenAndAccepted) {
    mods::zov_gui::team_dip("ann", "red");
    EXPECT_TRUE(form_has("ann", "Diplomacy from the perspective of red"));
    EXPECT_TRUE(form_has("ann", "peace_blue;Peace"));
    // Sending shows the form again with the request pending, now offering Cancel. The state stays
    // at war until the other side accepts.
    submit("ann", {{"peace_blue", "Peace"}});
    EXPECT_TRUE(form_has("ann", "request sent"));
    EXPECT_TRUE(form_has("ann", "cancel_blue;Cancel"));
    EXPECT_EQ(z().diplo.get("red", "blue"), "war");

    mods::zov_gui::team_dip("bob", "blue");
    EXPECT_TRUE(form_has("bob", "request recieved"));
    mods::zov_gui::team_board("bob", "blue");
    EXPECT_TRUE(form_has("bob", "red offers a peace treaty"));
    // News arriving after the board was shown moves the request down; the button still answers it.
    news("blue", "late news");
    // The button stands for the request as it was shown. The late news is now at the front of the
    // log, so looking up the first entry at this moment would find the news instead.
    submit("bob", {{"btn_y1", "Yes"}});
    EXPECT_EQ(z().diplo.get("red", "blue"), "peace");
    EXPECT_EQ(z().team("red")->log->front()->msg, "blue has accepted your peace request");
    EXPECT_EQ(z().team("blue")->log->front()->msg, "You have accepted the peace request from red");
    EXPECT_EQ(z().team("blue")->log->size(), 2u);  // the request went, the late news stays
    EXPECT_FALSE(z().diplo.check_requests("red", "blue"));

    mods::zov_gui::team_dip("ann", "red");
    EXPECT_TRUE(form_has("ann", "war_blue;War"));
    EXPECT_TRUE(form_has("ann", "alli_blue;Alliance"));
    mods::zov_gui::team_dip("rik", "red");
    EXPECT_FALSE(form_has("rik", "war_blue"));
    submit("rik", {{"war_blue", "War"}});  // a forged button of no owner: nothing changes
    EXPECT_EQ(z().diplo.get("red", "blue"), "peace");
    // War needs no consent: the state changes at once and blue only gets a notice.
    submit("ann", {{"war_blue", "War"}});
    EXPECT_EQ(z().diplo.get("red", "blue"), "war");
    EXPECT_EQ(z().team("blue")->log->front()->msg, "red has declared war on you");

    // Withdrawn before blue answers, so no request is left pending between the two teams.
    submit("ann", {{"alli_blue", "Alliance"}});
    submit("ann", {{"cancel_blue", "Cancel"}});
    EXPECT_FALSE(z().diplo.check_requests("red", "blue"));
}

TEST_F(ZovForms, AFifthOtherTeamIsNotListed) {
    // Red itself is not listed, so blue, c, d and e fill the four places and zz is the fifth.
    for (const char* t : {"c", "d", "e"}) make_team(t);
    make_team("zz");
    mods::zov_gui::team_dip("ann", "red");
    EXPECT_TRUE(form_has("ann", "team_e;e"));
    EXPECT_FALSE(form_has("ann", "team_zz"));
    EXPECT_EQ(count("ann", "team_"), 4);
}

TEST_F(ZovForms, OnlyOwnersChangeTheTeamColour) {
    mods::zov_gui::team_settings("rik", "red");
    EXPECT_TRUE(form_has("rik", "You do not own this team!"));
    // Fields can be sent whatever the form offered, so ownership has to be checked again when the
    // answer arrives.
    submit("rik", {{"save", "Save"}, {"color", "blue"}});
    EXPECT_FALSE(z().team("red")->data.color);

    mods::zov_gui::team_settings("ann", "red");
    // Emptied so that the message looked for next can only come from this submission.
    clear_chat("ann");
    submit("ann", {{"save", "Save"}, {"color", "purple"}});
    EXPECT_TRUE(heard("ann", "Color purple does not exist!"));
    submit("ann", {{"save", "Save"}, {"color", "ignore"}});
    EXPECT_FALSE(z().team("red")->data.color);
    submit("ann", {{"save", "Save"}, {"color", "blue"}});
    EXPECT_EQ(z().team("red")->data.color, "blue");
    EXPECT_TRUE(console("Setting color..."));
}

TEST_F(ZovForms, TheFlagBoardRenamesAndDeletes) {
    // The flag takes two nodes, at y 0 and y 1, and placing against either one opens a form.
    plant("ann", 10, -3);
    for (const char* name : {"bob", "rik"}) actions::move_to(server(), name, {11, 0, -2});  // within reach
    actions::place(server(), "bob", {10, 0, -3}, {0, 1, 0});                                // another team: nothing
    EXPECT_EQ(form_name("bob"), "");
    actions::place(server(), "rik", {10, 0, -3}, {0, 1, 0});  // a member: the news board
    EXPECT_EQ(form_name("rik"), "zov:board");

    actions::place(server(), "ann", {10, 1, -3}, {0, 1, 0});
    // Fatal, because the answers below would otherwise go to some other form.
    ASSERT_EQ(form_name("ann"), "zov:flag_board");
    submit("ann", {{"save", "Save"}, {"flag_name", "North"}});
    EXPECT_EQ(z().team("red")->log->front()->msg, "A flag was named North at (10,-3)");
    EXPECT_EQ(z().team("red")->log->front()->icon, "flag_info");
    actions::place(server(), "ann", {10, 0, -3}, {0, 1, 0});
    // A first name is announced with the flag's x and z, a later one with the old and the new
    // name.
    submit("ann", {{"save", "Save"}, {"flag_name", "Gate"}});
    EXPECT_EQ(z().team("red")->log->front()->msg, "North was renamed to Gate");

    set("flag_names", "false");
    actions::place(server(), "ann", {10, 0, -3}, {0, 1, 0});
    EXPECT_EQ(z().team("red")->flags[0]->name, "Gate");  // never erased by opening the board

    mods::zov_gui::team_settings("ann", "red");  // another form with fields of the same names
    // These are the flag board's field names. Unless the handler goes by the form being answered,
    // this would rename or delete the flag.
    submit("ann", {{"save", "Save"}, {"flag_name", "X"}, {"delete", "Delete"}});
    ASSERT_EQ(z().team("red")->flags.size(), 1u);
    EXPECT_EQ(z().team("red")->flags[0]->name, "Gate");

    set("flag_names", "true");
    actions::place(server(), "ann", {10, 0, -3}, {0, 1, 0});
    // Deleting has to take the flag out of the team's list and clear both of its nodes.
    submit("ann", {{"delete", "Delete"}});
    EXPECT_TRUE(z().team("red")->flags.empty());
    EXPECT_EQ(node({10, 0, -3}), "air");
    EXPECT_EQ(node({10, 1, -3}), "air");
}

TEST_F(ZovForms, TheHudShowsTheTeamAndFollowsReconnects) {
    // Only the last element survives the loop, so this text alone would not notice duplicates; the
    // check of hud.size() below does.
    const auto team_text = [&](const std::string& player) {
        std::string text, number;
        for (const auto& [id, spec] : record(player).view.hud) text = spec.text, number = spec.number;
        return text + " " + number;
    };
    EXPECT_EQ(team_text("ann"), "red 0x000000");  // shown at the join, without a colour yet
    // Written straight into the data, past the settings form, so the element has to pick up the
    // colour by itself as time runs.
    z().team("red")->data.color = "green";
    run(10.2);
    EXPECT_EQ(team_text("ann"), "red 0x00FF00");
    EXPECT_EQ(record("ann").view.hud.size(), 1u);

    actions::leave(server(), "ann");
    join("ann");
    run(10.2);
    EXPECT_EQ(team_text("ann"), "red 0x00FF00");  // a new element for the new connection
}

}  // namespace
