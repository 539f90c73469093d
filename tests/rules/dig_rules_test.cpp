/*
 * The digging arithmetic is tested without a world: dig_outcome turns node groups and tool
 * capabilities into a time and a wear, or into nothing when the tool cannot dig. wear_per_dig is
 * then checked on its own and again through dig_outcome, so both must agree on how node level
 * affects wear.
 */
#include "engine/rules/dig_rules.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tests/rules/rules_fixture.hpp"

namespace {

using engine::dig_outcome;
using platform::GroupRatings;

TEST(DigRules, ToolDigsByGroupRatingAndLevel) {
    platform::ToolCaps caps = rules_test::pick_caps(30, 1);
    // Only rating 3 is listed for crumbly, which is why crumbly 1 cannot be dug while crumbly 3
    // takes 0.2 and beats the cracky time.
    caps.dig_caps["crumbly"] = platform::DigCap{{{3, 0.2}}, 0, 0};
    struct Case {
        const char* what;
        GroupRatings groups;
        std::optional<double> time;  // nullopt = cannot dig
    };
    const Case cases[] = {
        {"rating listed", {{"cracky", 2}}, 1.0},
        {"rating not listed", {{"crumbly", 1}}, std::nullopt},
        {"group the tool lacks", {{"choppy", 3}}, std::nullopt},
        {"no groups", {}, std::nullopt},
        {"level within max_level", {{"cracky", 1}, {"level", 1}}, 2.0},
        {"level above max_level", {{"cracky", 1}, {"level", 2}}, std::nullopt},
        {"fastest of two groups", {{"cracky", 3}, {"crumbly", 3}}, 0.2},
        {"dig_immediate without a cap", {{"dig_immediate", 2}}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = dig_outcome(c.groups, caps);
        // Both sides must agree on whether there is a result before either optional is
        // dereferenced.
        ASSERT_EQ(outcome.has_value(), c.time.has_value());
        if (outcome) {
            EXPECT_DOUBLE_EQ(outcome->time, *c.time);
        }
    }
    // Default capabilities hold nothing for this node, so the result comes from dig_immediate
    // alone and costs no wear.
    const auto immediate3 = dig_outcome({{"dig_immediate", 3}}, platform::ToolCaps{});
    ASSERT_TRUE(immediate3);
    EXPECT_LT(immediate3->time, 0.5);
    EXPECT_EQ(immediate3->wear, 0);
}

TEST(DigRules, WearBreaksAToolOnItsLastUseAndLessAboveTheNodeLevel) {
    for (int uses : {1, 2, 3, 10, 30, 200}) {
        SCOPED_TRACE(uses);
        const int wear = engine::wear_per_dig(uses, 0);
        // These two bounds pin the break to the last use: after uses - 1 digs the total wear is
        // still within max_wear, and one more dig exceeds it.
        EXPECT_LE(static_cast<long long>(wear) * (uses - 1), platform::max_wear);
        EXPECT_GT(static_cast<long long>(wear) * uses, platform::max_wear);
    }
    EXPECT_EQ(engine::wear_per_dig(0, 0), 0);
    EXPECT_LT(engine::wear_per_dig(10, 1), engine::wear_per_dig(10, 0));
    // Many uses and a large level difference would shrink the wear towards 0, so it is held at 1
    // or more and the tool still wears out.
    EXPECT_GE(engine::wear_per_dig(65535, 5), 1);

    const auto at_level = dig_outcome({{"cracky", 1}, {"level", 1}}, rules_test::pick_caps(10, 1));
    // A node without a level counts as 0, one below the tool's 1, and so costs less wear than the
    // level 1 node.
    const auto below_level = dig_outcome({{"cracky", 1}}, rules_test::pick_caps(10, 1));
    ASSERT_TRUE(at_level && below_level);
    EXPECT_LT(below_level->wear, at_level->wear);
}

}  // namespace
