/*
 * Places horses through their item, has a player ride them with held keys, and checks speed,
 * position and driver after server steps of 0.1 s. A usual case places a horse, lets it land,
 * mounts, sets keys and reads the horse's own stored speed after each step. Held keys and the
 * rider's seat carry over from one helper call to the next, so the order of calls decides the
 * numbers expected.
 */
#include "tests/mods/wildkin/wildkin_fixture.hpp"

#include "apps/frostvale/argument_parsing.hpp"

#include <cmath>

namespace {

using platform::ObjectHandle;
using platform::Position;
using wildkin_test::WildkinFixture;

class Horses : public WildkinFixture {
protected:
    // Searches within 0.01 of the node above `under`, so the horse has to be found before a step
    // lets it fall. One name serves as both item and entity.
    ObjectHandle place(const char* kind, const Position& under = {0, 200, 0}) {
        const auto left = platform::lookup_item_def(kind)->on_place(
            platform::make_stack(kind), ann, platform::PointedTarget::at_node(under, under + Position{0, 1, 0}));
        EXPECT_TRUE(left && left->empty());
        for (auto object : platform::objects_in_radius(under + Position{0, 1, 0}, 0.01))
            if (platform::entity_record(object) && platform::entity_record(object)->name == kind) return object;
        ADD_FAILURE() << "no " << kind;
        return {};
    }
    // Needs a live horse, as the lookups give null otherwise. The reference reaches the entity's
    // own state, so a test can also set the speed through it.
    mods::RideableHorse& horse(ObjectHandle object) {
        return *std::any_cast<mods::RideableHorse>(&platform::entity_record(object)->own);
    }
    void keys(const char* held) {
        ASSERT_TRUE(engine::actions::set_keys(t_.server(), "ann", *console::parse_control_keys(held)).ok);
    }
    // A click toggles riding: it seats ann on a free horse and takes her off one she drives. She
    // walks up only when she isn't the driver yet.
    void mount(ObjectHandle h) {
        if (horse(h).driver != ann) step_up_to("ann", h);
        ASSERT_TRUE(engine::actions::click(t_.server(), "ann", h.id).ok);
    }
    // A placed horse falls onto the ground first.
    void settle() {
        for (int i = 0; i < 10; ++i) t_.server().step(0.1);
    }
    // Entry 0 is the speed after the first step; a second call carries on where the first ended.
    std::vector<double> speeds(ObjectHandle h, int steps) {
        std::vector<double> v;
        for (int i = 0; i < steps; ++i) {
            t_.server().step(0.1);
            v.push_back(horse(h).v);
        }
        return v;
    }
    static void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "step " << i + 1;
    }
};

TEST_F(Horses, KeysDriveTheHorseByItsPushUpToTheLimit) {
    struct Case {
        const char* kind;
        const char* keys;
        std::vector<double> v;
    };
    // The speeds fit a push less 0.02 lost per step: 0 + 2 - 0.02 = 1.98, then 3.96, then 5.94 is
    // cut to 4.5. The third row gains 2.98 a step and meets the limit sooner. Backwards the push
    // is 0.1, which leaves 0.08.
    const Case cases[] = {
        {"wildkin:horseh1", "up", {1.98, 3.96, 4.5, 4.5}},
        {"wildkin:horsepegh1", "up", {1.98, 3.96, 4.5}},
        {"wildkin:horsearah1", "up", {2.98, 4.5, 4.5}},
        {"wildkin:horseh1", "down", {-0.08, -0.16, -0.24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.keys);
        ASSERT_TRUE(engine::actions::move_to(t_.server(), "ann", {-6, 200.5, -6}).ok);
        const ObjectHandle h = place(c.kind);
        settle();
        mount(h);
        keys(c.keys);
        expect_near(speeds(h, static_cast<int>(c.v.size())), c.v);
        keys("none");
        mount(h);  // off again
        platform::remove_object(h);
        t_.server().step(0.1);
    }
}

TEST_F(Horses, BrakingFrictionAndAStopDeadAtZero) {
    const ObjectHandle h = place("wildkin:horseh1");
    settle();
    mount(h);
    keys("up");
    speeds(h, 3);
    keys("down");
    // Braking and friction add up while the horse runs forward: 4.5 - 0.1 - 0.02 = 4.38.
    expect_near(speeds(h, 2), {4.38, 4.26});
    keys("none");
    mount(h);  // the rider gets off; the horse runs on
    const auto v = speeds(h, 2);
    expect_near(v, {4.24, 4.22});
    horse(h).v = 0.03;
    // Keeps the object's velocity in line with the speed just stored. 0.03 drops to 0.01, and
    // losing another 0.02 would pass zero, so the speed ends at 0 and doesn't turn backwards.
    platform::set_object_velocity(h, mods::wildkin_files::get_velocity(0.03, platform::object_yaw(h), 0));
    expect_near(speeds(h, 2), {0.01, 0});
    EXPECT_EQ(platform::object_velocity(h), (platform::Vector{0, 0, 0}));
}

TEST_F(Horses, OnStoneItTurnsButNeitherRunsNorJumps) {
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) platform::write_node({double(x), 200, double(z)}, {"default:stone"});
    const ObjectHandle h = place("wildkin:horseh1");
    settle();
    mount(h);
    const double yaw = platform::object_yaw(h);
    keys("up,left,jump");
    const auto v = speeds(h, 3);
    expect_near(v, {0, 0, 0});
    EXPECT_GT(platform::object_yaw(h), yaw);
    EXPECT_LT(platform::object_position(h).y, 201.1);
}

TEST_F(Horses, AJumpNeedsRoomAboveAndNeverPutsTheRiderIntoNodes) {
    const ObjectHandle h = place("wildkin:horseh1");
    settle();
    mount(h);
    platform::write_node({0, 204, 0}, {"default:stone"});
    keys("jump");
    t_.server().step(0.1);
    EXPECT_LT(platform::object_position(h).y, 201);
    platform::clear_node({0, 204, 0});
    // The jump key is still held, so one step with the node gone lifts the horse by more than two
    // nodes.
    t_.server().step(0.1);
    EXPECT_GT(platform::object_position(h).y, 203);
}

TEST_F(Horses, RidingBelongsToTheFirstClickerAndAPunchTakesTheHorseBack) {
    const ObjectHandle h = place("wildkin:horsearah1");
    mount(h);
    EXPECT_EQ(horse(h).driver, ann);
    EXPECT_TRUE(engine::actions::join(t_.server(), "bob").ok);
    step_up_to("bob", h);
    ASSERT_TRUE(engine::actions::click(t_.server(), "bob", h.id).ok);
    EXPECT_EQ(horse(h).driver, ann);
    mount(h);
    EXPECT_FALSE(horse(h).driver);

    ASSERT_TRUE(engine::actions::hit(t_.server(), "ann", h.id).ok);
    EXPECT_FALSE(platform::entity_record(h));
    EXPECT_EQ(count("wildkin:horsearah1"), 1);

    // With 32 slots full of dirt, the horse item finds no room and has to drop where the horse
    // stood.
    fill_main();
    const ObjectHandle again = place("wildkin:horseh1", {3, 200, 3});
    step_up_to("ann", again);
    ASSERT_TRUE(engine::actions::hit(t_.server(), "ann", again.id).ok);
    const auto lying = lying_near({3, 201, 3}, 1);
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0], platform::make_stack("wildkin:horseh1"));
}

TEST_F(Horses, TheSpeedIsSavedAndReadBack) {
    const ObjectHandle h = place("wildkin:horseh1");
    horse(h).v = 3.5;
    const auto* type = platform::lookup_entity_type("wildkin:horseh1");
    const std::string text = type->get_saved_text(*platform::entity_record(h));
    EXPECT_EQ(text, "3.5");
    // Empty text and text that isn't a number both give speed 0.
    for (const auto& [saved, v] : std::vector<std::pair<std::string, double>>{{text, 3.5}, {"", 0}, {"fast", 0}}) {
        const ObjectHandle back = platform::spawn_entity({4, 201, 4}, "wildkin:horseh1");
        type->on_activate(*platform::entity_record(back), saved, 5);
        EXPECT_EQ(horse(back).v, v) << saved;
    }
}

}  // namespace
