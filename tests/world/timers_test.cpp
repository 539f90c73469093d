/*
 * Exercises node timers end to end against a test server: nodes are written and their timers
 * started through the platform calls, time is advanced by hand, and the results are read back from
 * the engine map. A callback registered for one node type records each elapsed time in a log owned
 * by the fixture and answers through a replaceable function, so a test can change the behaviour
 * without registering content again. Nodes must lie in the emerged area, which has to be loaded
 * again after a restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/world/world_step.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

using platform::Position;

namespace {

// What a node type's on_timer saw and how it answers; shared by the servers of one test.
struct TimerLog {
    std::vector<double> elapsed;  // one entry per call
    std::function<bool(const Position&)> answer = [](const Position&) { return true; };
};

// The callback keeps a reference to the log, so the log must outlive every server given this
// module.
engine::ModuleEntry clock_module(TimerLog& log) {
    return {"clock", {}, [&log] {
                platform::NodeDef clock;
                clock.on_timer = [&log](const Position& p, double elapsed) {
                    log.elapsed.push_back(elapsed);
                    return log.answer(p);
                };
                platform::define_node("t:clock", clock);
                // Has no on_timer, which gives the tests a node whose timer can come due with
                // nothing to call.
                platform::define_node("t:plain", {});
            }};
}

class NodeTimersTest : public ::testing::Test {
protected:
    NodeTimersTest() : t_({clock_module(log)}) { load_area(); }

    void load_area() { map().emerge_area({0, 0, 0}, {15, 15, 15}); }
    engine::Map& map() { return t_.server().map(); }
    void run(double dtime) { engine::run_node_timers(t_.server(), dtime); }
    // Returns a copy, so the result stays valid after the map's timer is erased or replaced;
    // nullopt means the node has no timer.
    std::optional<engine::NodeTimer> timer_at(const Position& p) {
        const engine::NodeTimer* t = map().timer(engine::to_node_pos(p));
        return t ? std::optional(*t) : std::nullopt;
    }

    // Declared before the server so that it is constructed first and destroyed last, as the
    // registered callback refers to it.
    TimerLog log;
    frostvale_test::TestServer t_;
    const Position at{3, 4, 5};
};

TEST_F(NodeTimersTest, RunsWhenDueWithTheElapsedTimeAndAgainAfterTheSamePeriod) {
    platform::write_node(at, {"t:clock"});
    platform::start_node_timer(at, 1.0);
    // Each run starts again from zero: 1.2 passes the 1.0 period and the extra 0.2 is dropped.
    // Carrying it over would make the second call due after three steps, at 1.1.
    for (int i = 0; i < 10; ++i) run(0.3);  // due after 4 steps, then 4 more
    ASSERT_EQ(log.elapsed.size(), 2u);
    for (double e : log.elapsed) EXPECT_NEAR(e, 1.2, 1e-9);
    ASSERT_TRUE(timer_at(at));
    EXPECT_EQ(timer_at(at)->timeout, 1.0);
    EXPECT_NEAR(timer_at(at)->elapsed, 0.6, 1e-9);
}

TEST_F(NodeTimersTest, WhatTheCallbackDoesDecidesWhetherTheTimerRunsOn) {
    struct Case {
        const char* what;
        std::string node;
        std::function<bool(const Position&)> answer;
        // Nullopt means the timer must be gone.
        std::optional<engine::NodeTimer> after;  // the node's timer after the first run
    };
    const std::vector<Case> cases = {
        {"answers true", "t:clock", [](const Position&) { return true; }, engine::NodeTimer{2, 0}},
        {"answers false", "t:clock", [](const Position&) { return false; }, std::nullopt},
        {"no callback", "t:plain", {}, std::nullopt},
        {"throws", "t:clock", [](const Position&) -> bool { throw std::runtime_error("broken clock"); }, std::nullopt},
        {"replaces its node", "t:clock",
         [](const Position& p) {
             platform::swap_node_keep_meta(p, {"t:plain"});
             return true;
         },
         std::nullopt},
        {"rewrites its node", "t:clock",
         [](const Position& p) {
             platform::write_node(p, {"t:clock"});
             return true;
         },
         std::nullopt},
        {"starts a new timer", "t:clock",
         [](const Position& p) {
             platform::start_node_timer(p, 5);
             return false;
         },
         engine::NodeTimer{5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::write_node(at, {c.node});
        platform::start_node_timer(at, 2);
        log.answer = c.answer;
        run(2.5);
        const auto after = timer_at(at);
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (after) {
            EXPECT_EQ(after->timeout, c.after->timeout);
            EXPECT_EQ(after->elapsed, c.after->elapsed);
        }
        // Clears what a surviving timer would otherwise carry into the next case.
        map().erase_timer(engine::to_node_pos(at));
    }
    // The exception must end up in the error log instead of escaping from the timer run.
    EXPECT_TRUE(t_.server().log().contains("error", "broken clock"));
}

TEST_F(NodeTimersTest, TimersSurviveARestartWithTheirElapsedTime) {
    const Position repeating{1, 1, 1};
    platform::write_node(at, {"t:clock"});
    platform::start_node_timer(at, 10);
    platform::write_node(repeating, {"t:clock"});
    platform::start_node_timer(repeating, 4);
    // A step of 6 passes the period of 4 but gives a single call, leaving this timer at 0 and the
    // long one at 6 of 10.
    run(6);  // the repeating timer runs once and starts again
    ASSERT_EQ(log.elapsed.size(), 1u);
    log.elapsed.clear();

    t_.restart({clock_module(log)});
    load_area();
    ASSERT_TRUE(timer_at(at));
    EXPECT_EQ(timer_at(at)->timeout, 10);
    EXPECT_NEAR(timer_at(at)->elapsed, 6, 1e-9);
    ASSERT_TRUE(timer_at(repeating));
    EXPECT_EQ(timer_at(repeating)->timeout, 4);

    // Brings the timers to 9.9 of 10 and 3.9 of 4, so a lost or altered elapsed time would show up
    // here or in the next step.
    run(3.9);  // neither is due yet
    EXPECT_TRUE(log.elapsed.empty());
    run(0.2);  // the long timer reaches 10.1, the repeating one 4.1
    EXPECT_EQ(log.elapsed.size(), 2u);
}

}  // namespace
