/*
 * Checks the single protection test that decides whether a player may change a position, where
 * true means forbidden. A module extends the rule by wrapping the test in place, so a question
 * passes from the newest test to the oldest and ends at the engine's own false.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/protection.hpp"
#include "tests/services/services_fixture.hpp"

namespace {

using services_test::ServicesFixture;

class ProtectionChain : public ServicesFixture {
protected:
    // A module's test: decides inside its area, asks the test it replaced everywhere else.
    void stack_area_test(double min_x, double max_x, std::string owner) {
        // The old test must be fetched before the new one is set and is captured by value. Looking
        // it up inside the lambda would find the lambda itself and recurse without end.
        platform::ProtectionTest previous = platform::protection_test();
        platform::set_protection_test([=](const platform::Position& pos, std::string_view name) {
            if (pos.x >= min_x && pos.x <= max_x) return name != owner;
            return previous(pos, name);
        });
    }
};

TEST_F(ProtectionChain, StackedTestsFallThroughToTheEnginesFalse) {
    EXPECT_FALSE(platform::is_protected_for({0, 0, 0}, "anna"));
    stack_area_test(0, 9, "anna");
    stack_area_test(20, 29, "ben");

    const struct {
        double x;
        std::string player;
        bool forbidden;
    } cases[] = {
        {5, "anna", false}, {5, "ben", true},   {25, "ben", false},
        {25, "anna", true}, {15, "ben", false}, {-100, "carl", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::is_protected_for({c.x, 0, 0}, c.player), c.forbidden) << c.x << " " << c.player;
}

TEST_F(ProtectionChain, FailingTestForbidsAndEmptyTestIsRefused) {
    platform::set_protection_test(
        [](const platform::Position&, std::string_view) -> bool { throw std::runtime_error("zov data unreadable"); });
    // An exception counts as forbidden.
    EXPECT_TRUE(platform::is_protected_for({1, 2, 3}, "anna"));
    EXPECT_TRUE(logged("error", "protection test: zov data unreadable"));

    platform::set_protection_test({});
    EXPECT_TRUE(logged("error", "set_protection_test"));
    EXPECT_TRUE(platform::is_protected_for({1, 2, 3}, "anna"));  // the test in place stays
}

TEST_F(ProtectionChain, ViolationIsLoggedAsAnAction) {
    platform::report_protection_violation({3, -7, 12}, "ben");
    EXPECT_TRUE(logged("action", "ben tried to change protected node at (3,-7,12)"));
}

}  // namespace
