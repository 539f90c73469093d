// Content ids asked for again and again by name (as node writes do) follow every change of
// what the names mean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/registry.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace {

using frostvale_test::TestServer;

TEST(RecentContentIds, FollowAliasesAndDefinitionsMadeAfterTheNameWasAsked) {
    TestServer t;
    auto& registry = t.server().registry();
    const auto unaliased = registry.content_id("old:ice");
    EXPECT_EQ(registry.content_id("old:ice"), unaliased);

    platform::define_node("test:ice", {});
    platform::define_alias("old:ice", "test:ice");
    EXPECT_EQ(registry.content_id("old:ice"), registry.content_id("test:ice"));

    // Defining the old name itself makes it stand for itself again.
    platform::define_node("old:ice", {});
    EXPECT_EQ(registry.content_id("old:ice"), unaliased);
}

TEST(RecentContentIds, ManyNamesInTurnKeepTheirOwnIds) {
    TestServer t;
    auto& registry = t.server().registry();
    std::vector<platform::ContentId> first;
    for (int i = 0; i < 9; ++i) first.push_back(registry.content_id("test:n" + std::to_string(i)));
    for (int round = 0; round < 3; ++round)
        for (int i = 8; i >= 0; i -= 1 + round) {
            const std::string name = "test:n" + std::to_string(i);
            EXPECT_EQ(registry.content_id(name), first[i]) << name;
            EXPECT_EQ(registry.content_id(":" + name), first[i]) << name;
        }
}

// Interned names are answered from a table by name: it follows aliases and redefinitions made
// after the name was asked, like the lookups by text.
TEST(RecentContentIds, AnswersForInternedNamesFollowLaterDefinitions) {
    TestServer t;
    auto& registry = t.server().registry();
    const platform::NodeName old_name = "old:a_rather_long_ice_name";
    const auto unaliased = registry.content_id(old_name);
    EXPECT_EQ(registry.content_id(old_name), registry.content_id(old_name.str()));
    EXPECT_EQ(platform::lookup_node_def(old_name), nullptr);
    EXPECT_EQ(platform::lookup_item_def(old_name), nullptr);
    EXPECT_EQ(platform::item_group_rating(old_name, "cold"), 0);

    platform::define_node("test:ice", {});
    platform::define_alias(old_name.str(), "test:ice");
    EXPECT_EQ(registry.content_id(old_name), registry.content_id("test:ice"));
    const platform::NodeDef* ice = platform::lookup_node_def("test:ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(platform::lookup_node_def(old_name), ice);

    platform::NodeDef redefined;
    redefined.description = "new ice";
    redefined.groups = {{"cold", 2}};
    platform::define_node("test:ice", redefined);
    EXPECT_EQ(platform::lookup_node_def(old_name)->description, "new ice");
    EXPECT_EQ(platform::lookup_item_def(old_name), platform::lookup_node_def(old_name));
    EXPECT_EQ(platform::item_group_rating(old_name, "cold"), 2);
    EXPECT_EQ(platform::lookup_node_def(platform::NodeName("test:ice")), platform::lookup_node_def("test:ice"));

    platform::define_node(old_name.str(), {});
    EXPECT_EQ(registry.content_id(old_name), unaliased);
    EXPECT_EQ(platform::lookup_node_def(old_name), platform::lookup_node_def(old_name.str()));
}

}  // namespace
