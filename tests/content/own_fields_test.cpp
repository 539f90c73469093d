// The game's own fields on definitions and the per-module state the server keeps.
#include <gtest/gtest.h>

#include <string>

#include "platform/content_registry.hpp"
#include "platform/module.hpp"
#include "tests/support/test_server.hpp"

namespace {

// Two small types to key values by. Their defaults, an empty name and a value of 0, are what the
// ModuleState test expects from state made on first use.
struct Replacement {
    std::string name;
};
struct Rating {
    int value = 0;
};

TEST(OwnFields, OneValuePerTypeKeptThroughDefinitionAndCopy) {
    frostvale_test::TestServer t;
    platform::NodeDef def;
    def.own.set(Replacement{"test:b"});
    def.own.set(Rating{3});
    def.own.set(Rating{4});  // replaces the earlier one of its type
    platform::define_node("test:a", def);

    const platform::NodeDef* stored = platform::lookup_node_def("test:a");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->own.get<Replacement>(), nullptr);
    EXPECT_EQ(stored->own.get<Replacement>()->name, "test:b");
    EXPECT_EQ(stored->own.get<Rating>()->value, 4);
    EXPECT_EQ(stored->own.get<std::string>(), nullptr);

    // A copied definition carries its own set of values, so erasing the rating from the copy must
    // leave the stored definition with it.
    platform::NodeDef copy = *stored;
    copy.own.erase<Rating>();
    EXPECT_FALSE(copy.own.has<Rating>());
    EXPECT_TRUE(stored->own.has<Rating>());
}

TEST(ModuleState, OnePerTypeAndServerMadeOnFirstUse) {
    {
        frostvale_test::TestServer t;
        platform::module_state<Rating>().value = 7;
        EXPECT_EQ(platform::module_state<Rating>().value, 7);
        EXPECT_EQ(platform::module_state<Replacement>().name, "");
    }
    // The first server is gone at the end of the block above. State made for this one starts from
    // Rating's default, so 0 shows that the 7 was not carried over.
    frostvale_test::TestServer fresh;
    EXPECT_EQ(platform::module_state<Rating>().value, 0);
}

}  // namespace
