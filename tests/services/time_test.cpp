/*
 * Checks what passing time does on the server: when deferred calls run, how game time and time of
 * day advance, and which step and speed settings are accepted. Time moves by calls to step() with
 * a chosen length, so no test waits for a real clock. Tests that need their own modules, settings
 * or world directory build a TestServer directly, and the others share the ServerTime fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/time.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using services_test::ServicesFixture;

class ServerTime : public ServicesFixture {
protected:
    // Steps of the server's step length until `seconds` have passed.
    void run_for(double seconds) {
        // Rounded, because a quotient that lands just below a whole number would lose a step if it
        // were cut off. At the default step of 0.1, 3.7 seconds are 37 steps.
        const int steps = static_cast<int>(std::lround(seconds / server().step_length()));
        for (int i = 0; i < steps; ++i) server().step(server().step_length());
    }
};

TEST(DeferredCalls, MadeWhileLoadingRunOnceAfterTheLastModule) {
    std::vector<std::string> seen;
    const auto look_for_late = [&] {
        seen.push_back(platform::lookup_chat_command("late") ? "late loaded" : "too early");
    };
    // This module loads before the one that defines the command, so a call run at once would
    // record "too early".
    engine::ModuleEntry first{"first", {}, [&] { platform::call_later(0, look_for_late); }};
    engine::ModuleEntry last{"last", {}, [] {
                                 platform::ChatCommandDef late;
                                 late.handler = [](const std::string&, const std::string&) {};
                                 platform::define_chat_command("late", late);
                             }};
    frostvale_test::TestServer t({first, last});
    EXPECT_TRUE(seen.empty());
    t.server().step(0.1);
    // The second step shows that the call is not repeated.
    t.server().step(0.1);
    EXPECT_EQ(seen, std::vector<std::string>{"late loaded"});
}

TEST_F(ServerTime, DelaysCountInStepsOfTheStepLength) {
    const struct {
        double delay;
        // Zero, negative and NaN delays run at the first step. 0.25 is rounded up to 3 steps of
        // 0.1. 1.0 must take exactly 10, although ten additions of 0.1 in doubles fall just short
        // of 1 and would give 11.
        int runs_at_step;
    } cases[] = {{0, 1}, {-3, 1}, {NAN, 1}, {0.25, 3}, {1.0, 10}, {2.5, 25}};
    // Steps are counted from 1, so a 0 left here means the call never ran.
    std::vector<int> ran_at(std::size(cases), 0);
    int step = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        platform::call_later(cases[i].delay, [&, i] { ran_at[i] = step; });
    // The callbacks capture this counter by reference and so record the step they run in. Thirty
    // steps go past the longest delay, which is due at 25.
    for (step = 1; step <= 30; ++step) server().step(server().step_length());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ran_at[i], cases[i].runs_at_step) << "delay " << cases[i].delay;
}

TEST_F(ServerTime, CallMadeByADeferredCallWaitsForTheNextStep) {
    int runs = 0;
    platform::call_later(0, [&] {
        ++runs;
        // If this ran within the same step, a call that kept renewing itself with delay 0 would
        // never let the step end.
        platform::call_later(0, [&] { ++runs; });
    });
    server().step(0.1);
    EXPECT_EQ(runs, 1);
    server().step(0.1);
    EXPECT_EQ(runs, 2);
}

TEST_F(ServerTime, ShutdownDropsPendingCalls) {
    int runs = 0;
    platform::call_later(5, [&] { ++runs; });
    // Covers a call made while shutting down. The one above is already pending by then, and the
    // one below comes after shutdown; none of the three may run.
    platform::on_shutdown([&] { platform::call_later(0, [&] { ++runs; }); });
    server().shutdown();
    platform::call_later(0, [&] { ++runs; });
    EXPECT_EQ(server().scheduler().size(), 0u);
    // Longer than the 5 second delay, so a call that had survived would run here.
    server().step(10);
    EXPECT_EQ(runs, 0);
}

TEST_F(ServerTime, GameTimeIsWholeSecondsKeptOverRestart) {
    run_for(3.7);
    EXPECT_EQ(platform::game_time(), 3);
    platform::set_time_of_day(0.75);
    test_.restart();
    EXPECT_EQ(platform::game_time(), 3);
    EXPECT_DOUBLE_EQ(platform::time_of_day(), 0.75);
    // The fraction must survive the restart too: 3.7 + 0.5 is 4.2 and reads 4, whereas a stored 3
    // would give 3.5 and still read 3.
    run_for(0.5);
    EXPECT_EQ(platform::game_time(), 4);
}

TEST_F(ServerTime, TimeOfDayAdvancesWithTimeSpeedAndWraps) {
    EXPECT_EQ(server().time_speed(), 72);
    platform::set_time_of_day(0.5);
    run_for(60);  // one real minute at 72 is 72 game minutes: a twentieth of a day
    EXPECT_NEAR(platform::time_of_day(), 0.55, 1e-9);

    platform::set_time_of_day(0.9999);
    // 1.2 seconds at speed 72 are 86.4 game seconds, or 0.001 of a day, so 1.0009 wraps to 0.0009.
    run_for(1.2);
    EXPECT_NEAR(platform::time_of_day(), 0.9999 + 1.2 * 72 / 86400 - 1, 1e-9);
}

TEST(TimeOfDaySetting, SetValuesWrapIntoTheDay) {
    frostvale_test::TestServer t;
    const struct {
        double set, reads;
    } cases[] = {{0.23, 0.23}, {1.25, 0.25}, {-0.25, 0.75}, {1.0, 0.0}, {INFINITY, 0.0}, {NAN, 0.0}};
    for (const auto& c : cases) {
        // Each case starts from 0, so a value left by the case before cannot pass for the result.
        platform::set_time_of_day(0);
        platform::set_time_of_day(c.set);
        EXPECT_NEAR(platform::time_of_day(), c.reads, 1e-12) << c.set;
    }
}

TEST(StepSettings, AreReadOnceAndBadValuesFallBack) {
    const struct {
        std::string step, speed;
        double step_length, time_speed;
        // True when either setting of the pair is refused. Empty text takes the default without a
        // report, and blanks around a number are accepted. Zero is valid as a speed but not as a
        // step; a step of 0.001 is accepted and 1e-7 is not.
        bool reported;
    } cases[] = {
        {"0.05", " 0 ", 0.05, 0, false}, {"", "", 0.1, 72, false},       {"0", "-1", 0.1, 72, true},
        {"fast", "72x", 0.1, 72, true},  {"nan", "inf", 0.1, 72, true},  {"1e-7", "72", 0.1, 72, true},
        {"1e-300", "72", 0.1, 72, true}, {"1e300", "72", 0.1, 72, true}, {"0.001", "72", 0.001, 72, false},
    };
    for (const auto& c : cases) {
        frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(),
                                     {{"dedicated_server_step", c.step}, {"time_speed", c.speed}});
        EXPECT_DOUBLE_EQ(t.server().step_length(), c.step_length) << c.step;
        EXPECT_DOUBLE_EQ(t.server().time_speed(), c.time_speed) << c.speed;
        EXPECT_EQ(t.server().log().contains("error", "is not usable"), c.reported) << c.step << " " << c.speed;
    }
}

TEST(StepSettings, AStoredGameTimeBeyondReasonIsNotTaken) {
    const auto dir = frostvale_test::fresh_world_dir();
    {
        frostvale_test::TestServer t({}, dir);
        t.keep_dir();
        // Put straight into the world state and saved, so the check under test is the one made on
        // loading. No integer count of seconds could hold this value.
        t.server().world_state().game_time = 1e300;
        ASSERT_TRUE(t.server().save());
    }
    // Opened only after the scope above has destroyed the first server, so the two never use the
    // directory at once.
    frostvale_test::TestServer reopened({}, dir);
    EXPECT_EQ(platform::game_time(), 0);
    EXPECT_TRUE(reopened.server().log().contains("error", "game_time"));
}

TEST(StepSettings, ZeroTimeSpeedStopsTheDay) {
    frostvale_test::TestServer t({}, frostvale_test::fresh_world_dir(), {{"time_speed", "0"}});
    platform::set_time_of_day(0.3);
    t.server().step(100);
    EXPECT_DOUBLE_EQ(platform::time_of_day(), 0.3);
    EXPECT_EQ(platform::game_time(), 100);
}

}  // namespace
