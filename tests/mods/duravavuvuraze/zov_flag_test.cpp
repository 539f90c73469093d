/*
 * Follows flags through the world as players meet them: planting, moving, capture, taking and
 * bringing home, land ownership, respawn and repair. Each test sets the game's settings and
 * diplomacy, acts through plant and punch, and then compares the nodes on the map with the flag
 * records, the boards and the chat. Nodes and records are separate state, and a timed repair
 * action brings the nodes in line with the records, so some checks first let the server run.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/settings.hpp"
#include "platform/content_registry.hpp"
#include "tests/mods/duravavuvuraze/zov_fixture.hpp"

namespace {

using platform::Position;
using zov_test::ZovFixture;
namespace actions = engine::actions;

class ZovFlags : public ZovFixture {
protected:
    // One member on each side, in teams that are at war until a test sets something else.
    ZovFlags() {
        make_team("red");
        make_team("blue");
        member("ann", "red");
        member("bob", "blue");
    }
    void set(const std::string& key, const std::string& value) { server().settings().set("zov_" + key, value); }
    // The outcome of the punch is not checked here; tests read it from the chat, the nodes and the
    // records.
    void punch(const std::string& player, const Position& p) {
        come_within_reach(player, p);
        actions::punch(server(), player, p);
    }
    // Returns the messages in board order, newest first, and an empty list for a team without a
    // board.
    std::vector<std::string> news(const std::string& team) {
        std::vector<std::string> lines;
        if (const auto& log = z().team(team)->log)
            for (const auto& e : *log) lines.push_back(e->msg);
        return lines;
    }
    std::size_t flags_of(const std::string& team) { return z().team(team)->flags.size(); }
};

TEST_F(ZovFlags, APlayerWithoutATeamLosesTheFlag) {
    join("cid");
    plant("cid", 2, 2);
    EXPECT_EQ(node({2, 0, 2}), "air");
    EXPECT_TRUE(heard("cid", "You are not part of a team!"));
    // The item is used up as well as the node removed, so the flag does not come back to the
    // inventory.
    EXPECT_TRUE(platform::get_slot(*platform::player_inventory(handle("cid")), "main", 1).empty());
}

TEST_F(ZovFlags, PlantingLabelsTheFlagGivesItATopAndMakesItTheSpawn) {
    plant("ann", 2, 2);
    EXPECT_EQ(info({2, 0, 2}), "red's flag");
    EXPECT_EQ(node({2, 1, 2}), "zov:flag_top_red");
    EXPECT_EQ(info({2, 1, 2}), "red's flag");
    // The team was made without a colour; the first flag gives it one, and the name of the top
    // node is built from it.
    EXPECT_EQ(z().team("red")->data.color, "red");  // filled in
    ASSERT_TRUE(z().team("red")->spawn);
    EXPECT_EQ(z().team("red")->spawn->x, 2);

    // A solid node above the place keeps standing; the flag stands without its top.
    platform::write_node({4, 1, 4}, {"default:stone"});
    plant("ann", 4, 4);
    EXPECT_EQ(node({4, 0, 4}), "zov:flag");
    EXPECT_EQ(node({4, 1, 4}), "default:stone");
    // Long enough for the repair action to have run: other tests wait the same time and see its
    // effect.
    run(5.1);  // the repair action leaves it standing too
    EXPECT_EQ(node({4, 1, 4}), "default:stone");
    EXPECT_EQ(flags_of("red"), 2u);
}

TEST_F(ZovFlags, WithoutMultipleFlagsASecondFlagMovesTheFirst) {
    set("multiple_flags", "false");
    plant("ann", 2, 2);
    plant("ann", 8, 8);
    EXPECT_TRUE(heard("bob", "red's flag has been moved"));
    EXPECT_EQ(node({2, 0, 2}), "air");
    EXPECT_EQ(node({2, 1, 2}), "air");
    // The old record has to go together with its two nodes, and the spawn must follow to the new
    // place instead of pointing at the removed flag.
    ASSERT_EQ(flags_of("red"), 1u);
    EXPECT_EQ(z().team("red")->spawn->x, 8);
}

TEST_F(ZovFlags, CaptureAtWarAndRefusalAtPeace) {
    plant("ann", 2, 2);
    z().diplo.set("red", "blue", "peace");
    punch("bob", {2, 1, 2});  // through the top
    EXPECT_TRUE(heard("bob", "You are at peace with this team!"));
    EXPECT_EQ(flags_of("red"), 1u);

    z().diplo.set("red", "blue", "war");
    punch("bob", {2, 0, 2});
    EXPECT_TRUE(heard("ann", "red's flag at (2,2) has been captured by bob (team blue)"));
    EXPECT_EQ(news("red"), std::vector<std::string>{"The flag at (2,2) has been captured by blue"});
    EXPECT_EQ(news("blue"), std::vector<std::string>{"bob captured flag (2,2) from red"});
    EXPECT_EQ(flags_of("red"), 0u);
    // The captured flag was red's spawn, and red has no other to fall back on.
    EXPECT_FALSE(z().team("red")->spawn);
    ASSERT_EQ(flags_of("blue"), 1u);
    EXPECT_FALSE(z().team("blue")->flags[0]->name);
    // The capture changes the records at once, while the label is read after the repair action has
    // had time to run.
    run(5.1);
    EXPECT_EQ(node({2, 1, 2}), "zov:flag_top_red");  // blue's colour is red too until it is set
    EXPECT_EQ(info({2, 0, 2}), "blue's flag");

    // Without multiple flags a capture takes the flag off the map.
    set("multiple_flags", "false");
    // A named flag is announced by its name, as in 'Gate', where the unnamed one above was given
    // by its coordinates.
    z().team("blue")->flags[0]->name = "Gate";
    punch("ann", {2, 0, 2});
    EXPECT_TRUE(heard("bob", "Gate has been taken from blue by ann (team red)"));
    EXPECT_EQ(news("red").front(), "ann captured 'Gate' from blue");
    EXPECT_EQ(node({2, 0, 2}), "air");
    EXPECT_EQ(node({2, 1, 2}), "air");
    // The flag is gone for both sides: it leaves blue's list without entering red's.
    EXPECT_EQ(flags_of("blue") + flags_of("red"), 0u);
}

TEST_F(ZovFlags, TakeModeTakesFlagsAndTheTakerBringsThemHome) {
    set("flag_capture_take", "true");
    plant("ann", 2, 2);
    plant("ann", 6, 2);
    z().team("red")->flags[1]->name = "East";
    // Bob's home flag stands 32 nodes from red's nearest one, outside the default protection
    // distance of 25, so blue is free to plant there.
    plant("bob", -30, -30);

    // One flag is taken by its foot and the other by its top; both must lead to the same record.
    punch("bob", {2, 0, 2});
    punch("bob", {6, 1, 2});
    EXPECT_TRUE(heard("ann", "red's flag at (2,2) has taken by bob (team blue)"));
    EXPECT_TRUE(heard("ann", "East has been taken from red by bob (team blue)"));
    EXPECT_EQ(news("blue").front(), "bob snatched 'East' from red");
    // Taking marks the flags as claimed but moves no records yet; that happens when the taker
    // brings them home.
    EXPECT_EQ(z().claimed.size(), 2u);

    // Everybody who punches a taken flag, its own team included, is told who has it.
    clear_chat("ann");
    punch("ann", {2, 0, 2});
    EXPECT_EQ(chat("ann"),
              (std::vector<std::string>{"This flag has been taken by bob", "who is a member of team blue"}));
    run(5.1);
    EXPECT_EQ(node({2, 1, 2}), "zov:flag_captured_top");

    clear_chat("bob");
    // Punching a flag of one's own team hands in what the player has taken, so blue ends with its
    // own flag and the two from red, 3 in all. The chat was cleared before, so the lines below
    // come from this punch.
    punch("bob", {-30, 0, -30});  // an own flag: both come home
    const auto lines = chat("bob");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Returning flag"), 2);
    EXPECT_EQ(lines.front(), "Own flag");
    EXPECT_TRUE(heard("bob", "East has been taken from red by bob (team blue)"));
    EXPECT_EQ(flags_of("red"), 0u);
    EXPECT_EQ(flags_of("blue"), 3u);
    EXPECT_TRUE(z().claimed.empty());
    EXPECT_EQ(news("red").front(), "East has been captured by blue");
}

TEST_F(ZovFlags, ALeftoverClaimIsDroppedWhenTakeModeIsOff) {
    plant("ann", 2, 2);
    // The claim is written by hand while take mode is off, as if it were left from a time when the
    // mode was on.
    z().team("red")->flags[0]->claimed = mods::zov_records::Claim{"blue", "bob"};
    punch("ann", {2, 0, 2});
    EXPECT_TRUE(heard("ann", "Oops! This flag should not be captured. Reverting."));
    EXPECT_FALSE(z().team("red")->flags[0]->claimed);
}

TEST_F(ZovFlags, LandBelongsToTheTeamOfTheNearestFlag) {
    plant("ann", 0, 0);
    platform::write_node({10, 0, 0}, {"zov:flag"});  // blue's, set where bob may not plant it
    z().area.add_flag("blue", {10, 0, 0});
    // With the default distance of 25 the cube includes its edge, so -25 is red's land and -26 is
    // nobody's. At x 5 both flags are 5 away and red is found first; at x 6 the distances are 6
    // and 4, and blue wins.
    const struct {
        Position pos;
        std::optional<std::string> owner;
    } cases[] = {
        {{0, 20, 0}, "red"},                       // above: nearer the top
        {{0, -25, 0}, "red"},                      // the edge of the cube below
        {{-25, 0, 0}, "red"}, {{-26, 0, 0}, {}},   // just outside
        {{0, 0, 26}, {}},     {{5, 0, 0}, "red"},  // as near to both bottoms: the first found in scan order (x grows)
        {{6, 0, 0}, "blue"},  {{60, 0, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(z().area.get_area(c.pos), c.owner) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
    set("flag_protect_distance", "3");
    // The same land shrinks at once with the setting: 4 nodes away is now outside a distance of 3.
    EXPECT_FALSE(z().area.get_area({-4, 0, 0}));
    EXPECT_FALSE(z().area.nearest_flag(std::nullopt));
    EXPECT_TRUE(console("No position provided to nearest_flag()"));
}

// The indexed search gives the answer of the full scan of the cube, ties included, wherever the
// flag nodes came from.
TEST_F(ZovFlags, NearestFlagMatchesTheFullScan) {
    // The fixed seed keeps the layout and the places asked for the same from run to run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-30, 30), height(0, 6), kind(0, 3);
    for (int n = 0; n < 60; ++n) {
        const Position p{double(coord(rng)), double(height(rng)), double(coord(rng))};
        const char* names[] = {"zov:flag", "zov:flag_top_blue", "zov:flag_captured_top", "default:stone"};
        platform::write_node(p, {names[kind(rng)]});
        // Six of the sixty places are emptied again, so an index that does not follow removals
        // would offer flags that are gone.
        if (n % 10 == 0) platform::write_node(p, {"air"});  // some flag nodes go again
    }
    set("flag_protect_distance", "12");
    for (int n = 0; n < 400; ++n) {
        const Position at{double(coord(rng)), double(height(rng)), double(coord(rng))};
        std::optional<Position> expected;
        // Larger than any distance within the cube, whose corners lie about 20.8 from the centre.
        double best = 1000;
        for (const Position& p : platform::find_nodes_in_box({at.x - 12, at.y - 12, at.z - 12},
                                                             {at.x + 12, at.y + 12, at.z + 12}, {"group:is_flag"}))
            if (platform::pos_distance(p, at) < best) best = platform::pos_distance(p, at), expected = p;
        const auto found = z().area.nearest_flag(at);
        // Stops the test at the first mismatch, before one wrong search can fill the output with
        // hundreds of reports.
        ASSERT_EQ(found.has_value(), expected.has_value()) << at.x << "," << at.y << "," << at.z;
        if (found) {
            EXPECT_EQ(*found, *expected) << at.x << "," << at.y << "," << at.z;
        }
    }
}

TEST_F(ZovFlags, RespawnAtTheTeamsFlag) {
    plant("ann", 2, 2);
    plant("ann", 8, 2);
    // With no spawn set, the respawn falls back on the first flag in the team's list, the one at
    // (2, 0, 2), not on the later one.
    z().team("red")->spawn.reset();  // as after a capture
    record("ann").hp = 0;
    record("ann").dead = true;
    ASSERT_TRUE(actions::respawn(server(), "ann").ok);
    EXPECT_EQ(platform::object_position(handle("ann")), (Position{2, 0, 2}));
    EXPECT_TRUE(console("Player ann moved to team spawn"));

    record("bob").hp = 0;
    record("bob").dead = true;
    // Moved away from the origin first, so that finding bob there afterwards proves the respawn
    // brought him back to the ordinary spawn point.
    record("bob").position = {30, 0, 30};
    ASSERT_TRUE(actions::respawn(server(), "bob").ok);  // blue has no flag
    EXPECT_EQ(platform::object_position(handle("bob")), (Position{0, 0, 0}));
}

TEST_F(ZovFlags, RightClickOnTheTopOpensTheBoardOfTheFlagBelow) {
    plant("ann", 2, 2);
    owner("ann");
    // Placing against the top node acts as the right click on it. The position kept for the form
    // must be that of the foot, because the flag's record is held there and not at the top.
    actions::place(server(), "ann", {2, 1, 2}, {0, 0, -1});
    EXPECT_EQ(form_name("ann"), "zov:flag_board");
    EXPECT_EQ(z().gui.flag_data.at("ann"), (Position{2, 0, 2}));
}

TEST_F(ZovFlags, TheRepairActionRemovesAFlagWithoutRecord) {
    plant("ann", 2, 2);
    // Only the records are dropped; both nodes still stand until the repair action finds no record
    // for them.
    z().team("red")->flags.clear();
    run(5.1);
    EXPECT_EQ(node({2, 0, 2}), "air");
    EXPECT_EQ(node({2, 1, 2}), "air");
    EXPECT_TRUE(console("Flag does not exist! "));
}

}  // namespace
