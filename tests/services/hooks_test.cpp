/*
 * Checks how the server runs handlers that modules register: their order, when a chain stops, and
 * what happens when one throws or is empty. Tests register through the platform functions, then
 * drive the server by calling step(), shutdown() or a hook list directly. Handlers leave their
 * traces in local variables, which are compared afterwards along with the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hooks.hpp"
#include "platform/time.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using services_test::ServicesFixture;

class EventHooks : public ServicesFixture {};

// Handlers run in the order of registration until one answers true. For the answers false, true,
// true, handlers 0 and 1 are called and 2 is not.
TEST(FormFieldsChain, HandlerAnsweringTrueStopsTheRest) {
    const struct {
        std::vector<bool> answers;
        std::vector<int> called;
        bool handled;
    } cases[] = {
        {{false, false, false}, {0, 1, 2}, false},
        {{true, false, false}, {0}, true},
        {{false, true, true}, {0, 1}, true},
    };
    for (const auto& c : cases) {
        // A new server for each case keeps the handlers of the previous case out of the chain.
        frostvale_test::TestServer t;
        std::vector<int> called;
        for (int i = 0; i < static_cast<int>(c.answers.size()); ++i) {
            platform::on_form_fields(
                [&, i](platform::ObjectHandle, const std::string& form, const platform::FormFields&) {
                    EXPECT_EQ(form, "snow:menu");
                    called.push_back(i);
                    return c.answers[i];
                });
        }
        const bool handled = t.server().hooks().form_fields.run_until_true(platform::ObjectHandle{}, "snow:menu",
                                                                           platform::FormFields{{"quit", "true"}});
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(called, c.called);
    }
}

TEST_F(EventHooks, HandlerRegisteredWhileRunningJoinsAtTheEnd) {
    std::vector<std::string> order;
    platform::on_server_step([&](double) {
        order.push_back("first");
        // The uptime is 0.1 in the first step and 0.2 in the second, so "late" is registered once.
        // It already runs in the step that registers it, after "second".
        if (server().uptime() < 0.15) platform::on_server_step([&](double) { order.push_back("late"); });
    });
    platform::on_server_step([&](double) { order.push_back("second"); });

    server().step(0.1);
    server().step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late", "first", "second", "late"}));
}

// Each failing handler stands before one that counts or, at shutdown, before the server's own end,
// so the test notices if an exception cuts the work short.
TEST_F(EventHooks, ThrowingHandlerIsLoggedAndTheServerGoesOn) {
    int later_runs = 0, deferred_runs = 0;
    platform::on_server_step([](double) { throw std::runtime_error("hunger table missing"); });
    platform::on_server_step([&](double) { ++later_runs; });
    platform::call_later(0, [] { throw std::logic_error("bad deferred call"); });
    platform::call_later(0, [&] { ++deferred_runs; });
    platform::on_shutdown([] { throw std::runtime_error("cannot write zov.txt"); });

    server().step(0.1);
    server().step(0.1);
    server().shutdown();

    EXPECT_EQ(later_runs, 2);
    // A deferred call runs once, although the server makes two steps.
    EXPECT_EQ(deferred_runs, 1);
    EXPECT_TRUE(logged("error", "server step handler: hunger table missing"));
    EXPECT_TRUE(logged("error", "deferred call: bad deferred call"));
    EXPECT_TRUE(logged("error", "shutdown handler: cannot write zov.txt"));
    EXPECT_TRUE(server().is_shut_down());
}

TEST_F(EventHooks, EmptyHandlersAreNotRegistered) {
    platform::on_server_step({});
    platform::on_player_respawn({});
    EXPECT_EQ(server().hooks().server_step.size(), 0u);
    EXPECT_EQ(server().hooks().player_respawn.size(), 0u);
    server().step(0.1);  // nothing to call, nothing fails
    EXPECT_TRUE(platform::has_mapgen_init_hook());
}

}  // namespace
