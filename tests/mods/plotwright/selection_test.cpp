/*
 * Checks how a region is chosen, measured and marked, and how commands turn down bad input. The
 * plain tests call the region arithmetic directly, without a server; the others send chat lines or
 * punches as a player and then look at the corner and marker tables, which are keyed by player
 * name. Corners and markers are kept apart, so a marker can vanish while its corner stays. A
 * selection by punching is a third piece of state, which outlives a reset of the region.
 */
#include <tuple>

#include "platform/content_registry.hpp"
#include "platform/objects.hpp"
#include "tests/mods/plotwright/plotwright_fixture.hpp"

namespace {

using namespace plotwright_test;
using mods::PlotwrightTable;

// Corners are sorted axis by axis, so the low corner can mix coordinates of both inputs. Volumes
// count both ends: (5-2+1) * (4-0+1) * (-3+3+1) = 4*5*1 = 20, and two equal corners give 1.
TEST(PlotwrightRegion, SortedCornersAndVolume) {
    const auto [lo, hi] = PlotwrightTable::sort_pos({5, 0, -3}, {2, 4, -3});
    EXPECT_EQ(lo, (Position{2, 0, -3}));
    EXPECT_EQ(hi, (Position{5, 4, -3}));
    EXPECT_EQ(PlotwrightTable::volume({5, 0, -3}, {2, 4, -3}), 20);
    EXPECT_EQ(PlotwrightTable::volume({7, 7, 7}, {7, 7, 7}), 1);
}

// Axes are numbered 0, 1, 2 for x, y, z, and sizes are compared without their sign. In
// (0.5,-0.1,-0.5) x and z tie at 0.5, so z wins and gives its sign, -1. A zero vector ends on z
// with -1, because the sign is positive only for a component above zero.
TEST(PlotwrightRegion, LookAxisPrefersTheLaterAxisOnTies) {
    const struct {
        platform::Vector dir;
        mods::Axis axis;
        int sign;
    } cases[] = {
        {{0.6, 0.6, 0.2}, 1, 1},   {{0.5, -0.1, -0.5}, 2, -1}, {{0.7, 0.1, -0.2}, 0, 1},
        {{0.0, -1.0, 0.0}, 1, -1}, {{0.5, 0.5, 0.5}, 2, 1},    {{0, 0, 0}, 2, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlotwrightTable::look_axis_of(c.dir), std::make_pair(c.axis, c.sign))
            << c.dir.x << "," << c.dir.y << "," << c.dir.z;
}

using PlotwrightSelection = PlotwrightTest;

TEST_F(PlotwrightSelection, NodeNamesResolveWithTheDefaultPrefix) {
    EXPECT_EQ(PlotwrightTable::resolve_node_name("stone"), "default:stone");
    EXPECT_EQ(PlotwrightTable::resolve_node_name("default:stone"), "default:stone");
    EXPECT_EQ(PlotwrightTable::resolve_node_name("air"), "air");
    // Names are matched exactly: case counts, a leading space is not trimmed, and a bare
    // "default:" does not pass. The name "ignore" is refused as well.
    for (const char* bad : {"Stone", "foo:bar", "", "ignore", " stone", "default:"})
        EXPECT_FALSE(PlotwrightTable::node_is_valid(bad)) << bad;
}

TEST_F(PlotwrightSelection, TheCommandFrameAnswersBeforeAnythingChanges) {
    // The flag says whether both corners are set before the line is sent. An argument is judged
    // with its blanks, so "//flip x " fails on the trailing space. Numbers must be whole and
    // within bounds: 99999999 is refused for its size, and the 22-digit number would not even fit
    // 64 bits.
    const struct {
        const char* line;
        const char* answer;
        bool corners;
    } cases[] = {
        {"//set default:stone", "No Plotwright region selected", false},
        {"//volume", "No Plotwright region selected", false},
        {"//copy x 1", "No Plotwright region selected", false},
        {"//cylinder y 3 2 stone", "No Plotwright region selected", false},
        {"//set", "Invalid node name: ", true},
        {"//set Stone", "Invalid node name: Stone", true},
        {"//set ignore", "Invalid node name: ignore", true},
        {"//replace a b c", "Invalid usage: a b c", true},
        {"//replace nosuch stone", "Invalid search node name: nosuch", true},
        {"//replace stone nosuch", "Invalid replace node name: nosuch", true},
        {"//copy x", "Invalid usage: x", true},
        {"//copy w 3", "Invalid usage: w 3", true},
        {"//copy x 3.5", "Invalid usage: x 3.5", true},
        {"//copy x 3 4", "Invalid usage: x 3 4", true},
        {"//move x 99999999", "Invalid usage: x 99999999", true},
        {"//move x 9999999999999999999999", "Invalid usage: x 9999999999999999999999", true},
        {"//stack z 40000", "Invalid usage: z 40000", true},
        {"//cylinder y 3 -2 default:stone", "Invalid usage: y 3 -2 default:stone", true},
        {"//cylinder y 3 5000 default:stone", "Invalid usage: y 3 5000 default:stone", true},
        {"//hollowcylinder y 2 1 nosuchnode", "Invalid node name: nosuchnode", true},
        {"//spiral 3 default:stone ", "Invalid usage: 3 default:stone ", true},
        {"//spiral 250 default:stone", "Invalid usage: 250 default:stone", true},
        {"//flip q", "Invalid usage: q", true},
        {"//flip x ", "Invalid usage: x ", true},
        {"//transpose x x", "Invalid usage: axes are the same", true},
        {"//rotate y 45", "Invalid usage: angle must be multiple of 90", true},
        {"//save ../x", "Invalid usage: ../x", true},
        {"//p Get", "Unknown subcommand: Get", true},
        {"//p", "Unknown subcommand: ", true},
    };
    const Position a{0, 200, 0}, b{2, 201, 1};
    put(a, "default:dirt");
    for (const auto& c : cases) {
        auto& t = mods::plotwright();
        // Corners of the case before would otherwise let a "no region" case through.
        t.pos1.clear();
        t.pos2.clear();
        if (c.corners) corners(a, b);
        // Comparing the whole list of lines also proves that no second message follows the
        // refusal.
        EXPECT_EQ(say(c.line), std::vector<std::string>{c.answer}) << c.line;
        EXPECT_EQ(at(a), "default:dirt") << c.line;
        // This cell lies inside the region next to the dirt, so it would show a fill or a short
        // copy that went ahead after the answer.
        EXPECT_EQ(at({1, 200, 0}), "air") << c.line;
    }
}

TEST_F(PlotwrightSelection, CallersWithoutThePrivilegeAreRefusedByThePlatform) {
    corners({0, 200, 0}, {0, 200, 0});
    player().privileges.erase("plotwright");
    // Only part of the text is looked for, since the wording around it belongs to the platform and
    // not to the mod.
    EXPECT_NE(answer("//set stone").find("missing privileges: plotwright"), std::string::npos);
    EXPECT_EQ(at({0, 200, 0}), "air");
}

TEST_F(PlotwrightSelection, VolumeNamesTheExtents) {
    corners({5, 200, -3}, {2, 204, -3});
    EXPECT_EQ(answer("//volume"), "Current Plotwright region has a volume of 20 nodes (4*5*1)");
    corners({1, 200, 1}, {1, 200, 1});
    EXPECT_EQ(answer("//volume"), "Current Plotwright region has a volume of 1 nodes (1*1*1)");
    mods::plotwright().pos2.clear();
    EXPECT_EQ(answer("//volume"), "No Plotwright region selected");
}

TEST_F(PlotwrightSelection, PositionCommandsFloorThePlayersPlaceAndMarkIt) {
    // The fractions show the rounding: 3.7 becomes 3 and 199.5 becomes 199, so coordinates go down
    // and not to the nearest whole number.
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "wes", {3.7, 199.5, 10.0}).ok);
    EXPECT_EQ(answer("//pos1"), "Plotwright position 1 set to (3,199,10)");
    EXPECT_EQ(mods::plotwright().pos1.at("wes"), (Position{3, 199, 10}));
    // The handle is copied out of the table, because the second //pos1 replaces the entry and the
    // old marker must still be looked up by it.
    const auto marker = mods::plotwright().marker1.at("wes");
    EXPECT_EQ(platform::entity_record(marker)->name, "plotwright:pos1");
    EXPECT_EQ(platform::object_position(marker), (Position{3, 199, 10}));

    EXPECT_EQ(answer("//pos1"), "Plotwright position 1 set to (3,199,10)");
    EXPECT_EQ(platform::entity_record(marker), nullptr);  // the old marker went
    EXPECT_EQ(say("//p get"),
              (std::vector<std::string>{"Plotwright position 1: (3,199,10)", "Plotwright position 2 not set"}));
    EXPECT_EQ(answer("//reset"), "Plotwright region reset");
    EXPECT_TRUE(mods::plotwright().pos1.empty());
    EXPECT_TRUE(mods::plotwright().marker1.empty());
}

TEST_F(PlotwrightSelection, PunchesSetTheCornersAfterPSet) {
    const Position a{1, 200, 1}, b{4, 202, 3}, c{6, 200, 6};
    for (const Position& p : {a, b, c}) put(p, "default:stone");
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "wes", {3, 201, 2}).ok);  // every corner within reach
    // Gives the chat line the punch caused, or "" when the chat did not grow. Comparing sizes is
    // needed because the last line alone could be left over from an earlier command.
    auto punch = [&](const Position& p) {
        auto& chat = player().view.chat;
        const std::size_t before = chat.size();
        EXPECT_TRUE(engine::actions::punch(t_.server(), "wes", p).ok);
        return chat.size() == before ? std::string() : chat.entries().back().text;
    };
    EXPECT_EQ(punch(a), "");  // no selection under way
    EXPECT_EQ(answer("//p set"), "Select positions by punching two nodes");
    EXPECT_EQ(punch(a), "Plotwright region position 1 set to (1,200,1)");
    EXPECT_EQ(answer("//p set"), "Select positions by punching two nodes");  // starts over
    // The second "//p set" dropped the progress made by punching the first node, so this punch
    // sets corner 1 again and not corner 2.
    EXPECT_EQ(punch(c), "Plotwright region position 1 set to (6,200,6)");
    EXPECT_EQ(answer("//reset"), "Plotwright region reset");  // the selection goes on
    // The reset emptied both corners but not the step the selection had reached. The next punch
    // therefore still sets corner 2, and corner 1 stays unset, as checked below.
    EXPECT_EQ(punch(b), "Plotwright region position 2 set to (4,202,3)");
    // Setting corner 2 ended the selection, so further punches are ordinary ones.
    EXPECT_EQ(punch(c), "");
    EXPECT_FALSE(mods::plotwright().pos1.contains("wes"));
    EXPECT_EQ(mods::plotwright().pos2.at("wes"), b);
    EXPECT_TRUE(mods::plotwright().marker2.contains("wes"));
}

TEST_F(PlotwrightSelection, APunchedMarkerGoesAndItsCornerStays) {
    join("vera");
    corners({0, 200, 0}, {2, 200, 2});
    EXPECT_EQ(answer("//mark"), "Plotwright region marked");
    const auto marker = mods::plotwright().marker1.at("wes");
    ASSERT_TRUE(engine::actions::move_to(t_.server(), "vera", {0, 200, -2}).ok);
    // Another player strikes the marker, yet the entry that goes is the one of the player whose
    // region it marks. Only marker 1 is dropped; a new //mark then brings it back from the corner
    // that stayed.
    platform::punch_object(marker, player("vera").handle, 1, {}, {});
    EXPECT_EQ(platform::entity_record(marker), nullptr);
    EXPECT_FALSE(mods::plotwright().marker1.contains("wes"));
    EXPECT_TRUE(mods::plotwright().marker2.contains("wes"));
    EXPECT_TRUE(mods::plotwright().pos1.contains("wes"));
    answer("//mark");
    EXPECT_TRUE(mods::plotwright().marker1.contains("wes"));
}

TEST_F(PlotwrightSelection, AMarkerMadeAgainFromStorageRemovesItself) {
    corners({0, 200, 0}, {0, 200, 0});
    answer("//mark");
    const auto marker = mods::plotwright().marker1.at("wes");
    platform::entity_record(marker)->own.reset();  // as after being stored and restored
    // The server needs to run a step for the marker to act on its lost state.
    t_.server().step(0.1);
    EXPECT_EQ(platform::entity_record(marker), nullptr);
}

TEST_F(PlotwrightSelection, AnOfflineCallerChangesNothingThatNeedsPositionOrLook) {
    corners({0, 200, 0}, {1, 200, 0});
    put({0, 200, 0}, "default:stone");
    ASSERT_TRUE(engine::actions::leave(t_.server(), "wes").ok);
    // Handlers are called directly, as a player who has left cannot send chat. Commands are
    // registered with one slash in their name; the other one typed in chat is the command sign.
    const auto* pos1 = platform::lookup_chat_command("/pos1");
    const auto* copy = platform::lookup_chat_command("/copy");
    const auto* set = platform::lookup_chat_command("/set");
    ASSERT_TRUE(pos1 && copy && set);
    pos1->handler("wes", "");
    // The "?" asks for the direction the player looks in, which cannot be found for someone
    // offline.
    copy->handler("wes", "? 3");
    EXPECT_EQ(mods::plotwright().pos1.at("wes"), (Position{0, 200, 0}));
    EXPECT_EQ(at({3, 200, 0}), "air");
    set->handler("wes", "dirt");  // the region alone is enough
    EXPECT_EQ(at({1, 200, 0}), "default:dirt");
}

}  // namespace
