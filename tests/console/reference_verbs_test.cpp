// The chat commands listed, the clock read, and one object shown whole.
#include "tests/console/console_fixture.hpp"

#include <string>
#include <vector>

#include "platform/objects.hpp"
#include "platform/time.hpp"

namespace {

using Lines = std::vector<std::string>;

// Each test here feeds console lines to run, which comes from the shared fixture, and compares the
// whole list of printed lines with literal text. What the verbs report is first set up through
// platform calls, or through the console's own time and step lines. The expected text is therefore
// the output format itself: the order of lines, number formatting and escaping all count.
class ReferenceVerbs : public console_test::ConsoleFixture {};

// zap is defined before hello but listed after it, so the listing goes by name and not by order of
// definition. A description's quotes come back with a backslash before them, which keeps the
// quoted field readable, and two privileges are joined by a comma without a blank.
TEST_F(ReferenceVerbs, CommandsListsEveryChatCommandWithItsParamsPrivilegesAndDescription) {
    const auto ignore = [](const std::string&, const std::string&) {};
    EXPECT_EQ(run("commands"), (Lines{"none"}));
    platform::define_chat_command("zap", {"<name> <power>", "Zaps \"someone\"", {"ban", "fly"}, ignore});
    platform::define_chat_command("hello", {"", "Says hello", {}, ignore});
    EXPECT_EQ(run("commands"),
              (Lines{"command hello params=\"\" privileges= description=\"Says hello\"",
                     "command zap params=\"<name> <power>\" privileges=ban,fly description=\"Zaps \\\"someone\\\"\""}));
    EXPECT_EQ(run("commands all"), (Lines{"error: expected: commands"}));
}

TEST_F(ReferenceVerbs, TimeWithoutAnArgumentAnswersTheTimeOfDayAndTheGameTime) {
    run("time 0.75");
    EXPECT_EQ(run("time"), (Lines{"time 0.75 clock=18:00 game=0"}));
    run("step 2");
    // 0.2501 is printed as 0.25, and the clock shows whole minutes: 0.2501 of 24 hours is about
    // eight seconds past 06:00. The game time has moved from 0 to 2 through the step alone, since
    // setting the time of day does not add to it.
    run("time 0.2501");
    EXPECT_EQ(run("time"), (Lines{"time 0.25 clock=06:00 game=2"}));
}

TEST_F(ReferenceVerbs, ObjectShowsMotionHealthLooksAttachmentRidersAndSavedFields) {
    platform::EntityType sled;
    sled.initial_properties.visual = "mesh";
    sled.initial_properties.mesh = "sled.obj";
    sled.initial_properties.textures = {{"wood.png"}, {"rope.png"}};
    // The trailing newline is deliberate: it must be printed as the two characters \n, so that
    // saved text cannot break the one-line-per-fact output.
    sled.get_saved_text = [](platform::EntityInstance&) { return std::string("speed=3\n"); };
    platform::define_entity_type("t:sled", sled);
    const platform::ObjectHandle object = platform::spawn_entity({2, 1, 0}, "t:sled");
    platform::set_object_velocity(object, {1, 0, 0.5});
    platform::set_object_acceleration(object, {0, -10, 0});
    platform::set_object_hp(object, 4);
    const platform::ObjectHandle ann = platform::find_player("ann");
    platform::attach_object(ann, object, "seat", {0, 2, 0}, {0, 90, 0});
    const std::string id = std::to_string(object.id), ann_id = std::to_string(ann.id);

    EXPECT_EQ(run("object " + id),
              (Lines{"object " + id + " t:sled 2,1,0", "motion velocity=1,0,0.5 acceleration=0,-10,0 yaw=0", "hp 4",
                     "visual=mesh mesh=sled.obj textures=wood.png,rope.png size=1,1,1", "attached none",
                     "saved speed=3\\n", "rider " + ann_id + " player ann"}));
    const Lines rider = run("object " + ann_id);
    // The lines are indexed below, so a wrong count has to stop the test here. The player's
    // position is left open by matching only the start of the first line.
    ASSERT_EQ(rider.size(), 5u);
    EXPECT_EQ(rider[0].rfind("object " + ann_id + " player ann ", 0), 0u) << rider[0];
    EXPECT_EQ(rider[4], "attached " + id + " bone=seat offset=0,2,0 rotation=0,90,0");

    EXPECT_EQ(run("object 999"), (Lines{"error: there is no object 999"}));
    EXPECT_EQ(run("object x"), (Lines{"error: ID must be a whole number, not \"x\""}));
}

}  // namespace
