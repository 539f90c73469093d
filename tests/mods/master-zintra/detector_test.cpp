/*
 * Drives player and node detectors placed at the origin and checks which form, on or off, they
 * show after their scans. A test places the detector, sets what it looks for through the form or
 * straight in its metadata, changes the surroundings, lets more than a second pass and reads the
 * node name back. The scan runs only as the world steps, so a check made right after a change
 * would still see the old form.
 */
#include <gtest/gtest.h>

#include "tests/mods/master-zintra/controls_fixture.hpp"

namespace {

using namespace controls_test;

constexpr const char* player_off = "duvidiz_detector:object_detector_off";
constexpr const char* player_on = "duvidiz_detector:object_detector_on";
constexpr const char* node_off = "duvidiz_detector:node_detector_off";
constexpr const char* node_on = "duvidiz_detector:node_detector_on";

class Detector : public Controls {
protected:
    // Lets the once-a-second scans and the signal they send run.
    void seconds(double s) { step(int(s * 10 + 0.5)); }
    bool lamp_lit() { return name_at(lamp) == "test:lamp_on"; }
    // A detector at the origin powers a lamp at x 2 through a wire at x 1.
    void wire_lamp() {
        place({1, 0, 0}, wire_item);
        place(lamp, "test:lamp_off");
    }
    const Position det{0, 0, 0};
    const Position lamp{2, 0, 0};
};

// The dropped item lies well inside the range, so it shows that objects other than players are
// ignored. Mira at (3,0,3) is about 4.2 nodes away and is seen; at x 12 she is not.
TEST_F(Detector, APlayerDetectorSeesPlayersOnlyAndPowersItsWire) {
    place(det, player_off);
    wire_lamp();
    platform::spawn_dropped_item({0, 1, 1}, "default:dirt");
    seconds(2);
    EXPECT_EQ(name_at(det), player_off);
    join("Mira", {3, 0, 3});
    seconds(1.5);
    EXPECT_EQ(name_at(det), player_on);
    EXPECT_TRUE(lamp_lit());
    ASSERT_TRUE(actions::move_to(server(), "Mira", {12, 0, 0}).ok);
    seconds(1.5);
    EXPECT_EQ(name_at(det), player_off);
    EXPECT_FALSE(lamp_lit());
}

TEST_F(Detector, APlayerDetectorWithANameIgnoresEveryoneElse) {
    join("Mira", {1, 0, 1});
    join("mira", {1, 0, -1});
    place_as("Mira", 0, 0, player_off);
    submit("mira", det, {{"scanname", "Max"}, {"telvane_channel", ""}});  // any player may set it
    EXPECT_EQ(meta(det, "scanname"), "Max");
    seconds(1.5);
    EXPECT_EQ(name_at(det), player_off);
    join("Max", {-2, 0, 0});
    seconds(1.5);
    EXPECT_EQ(name_at(det), player_on);
}

TEST_F(Detector, ASubmissionWithoutBothFieldsChangesNothing) {
    join("Mira", {3, 0, 3});
    place(det, player_off);
    const auto& submit_handler = platform::lookup_node_def(player_off)->on_form_submit;
    // Called directly with one field of the two, the handler must store nothing, so the name stays
    // empty.
    submit_handler(det, "", {{"scanname", "Max"}}, record("Mira").handle);
    EXPECT_EQ(meta(det, "scanname"), "");
    submit("Mira", det, {{"scanname", "a]b;c"}, {"telvane_channel", "chan"}});
    EXPECT_EQ(meta(det, "scanname"), "a]b;c");
    EXPECT_EQ(meta(det, "telvane_channel"), "chan");
    // The platform fills the stored values into the form escaped.
    ASSERT_TRUE(actions::place(server(), "Mira", det, {0, 1, 0}).ok);
    EXPECT_NE(record("Mira").view.form->text.find("a\\]b\\;c"), std::string::npos);
}

TEST_F(Detector, ANodeDetectorWatchesTheNodeInFront) {
    struct Case {
        std::string scanname;
        std::string front;
        bool on;
    };
    // An empty scan name matches whatever is not air, while "air" has to be named to be matched.
    // One detector runs through all the cases, so each starts from the state the last one left.
    const Case cases[] = {
        {"", "air", false},
        {"", "default:dirt", true},
        {"air", "air", true},
        {"air", "default:dirt", false},
        {"default:dirt", "default:dirt", true},
        {"default:dirt", "default:stone", false},
    };
    place(det, node_off);  // param2 0: its front is at z - 1
    const Position front{0, 0, -1};
    for (const auto& c : cases) {
        platform::set_text(platform::node_meta(det), "scanname", c.scanname);
        platform::write_node(front, {c.front});
        seconds(1.5);
        EXPECT_EQ(name_at(det), c.on ? node_on : node_off) << c.scanname << " / " << c.front;
    }
}

TEST_F(Detector, ANodeDetectorPlacedByAPlayerLookingDownWatchesTheNodeAbove) {
    // The watched node lies opposite to the facing direction: looking down gives (0,-1,0), so the
    // detector watches (0,1,0).
    join("Mira", {0, 0, 0.5});  // eyes above the detector's place
    place_as("Mira", 0, 0, node_off);
    EXPECT_EQ(platform::direction_from_facedir(platform::read_node(det).param2), (Position{0, -1, 0}));
    EXPECT_NE(meta(det, "form").find("Name of node to scan for"), std::string::npos);
    platform::write_node({0, 1, 0}, {"default:dirt"});
    seconds(1.5);
    EXPECT_EQ(name_at(det), node_on);
}

}  // namespace
