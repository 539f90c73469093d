// Aliases and content ids: resolution wherever names are looked up, and stable 16-bit ids.
#include <gtest/gtest.h>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace {

using frostvale_test::TestServer;
using platform::NodeDef;

// These tests define aliases and nodes on a fresh server and check that names, definitions and
// numeric ids agree whichever way they are reached. The platform functions and the server's
// registry work on the same content, so a definition made through one is read back through the
// other. Definitions are often compared by address, which proves that two routes lead to one
// object and not to equal copies. The description and the snowy rating of 2 set here let a test
// recognise its own node.
NodeDef node_with_description(std::string description) {
    NodeDef def;
    def.description = std::move(description);
    def.groups.set("snowy", 2);
    return def;
}

// The aliases come first and the nodes after, so resolution has to happen at lookup and not when
// an alias is defined. For example legacy:a goes to legacy:b and then to test:c. A cycle gives
// back the name it was asked for, and a leading colon is dropped, which turns ":" into the empty
// name.
TEST(Aliases, ResolveThroughChainsCyclesAndDefinitions) {
    TestServer t;
    platform::define_alias("legacy:a", "legacy:b");
    platform::define_alias("legacy:b", "test:c");  // chain, target defined later
    platform::define_alias("loop:x", "loop:y");
    platform::define_alias("loop:y", "loop:x");
    platform::define_alias("test:defined", "test:c");  // a defined name stands for itself
    platform::define_alias(":legacy:prefixed", ":test:c");
    platform::define_node("test:c", node_with_description("C"));
    platform::define_node("test:defined", NodeDef{});

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"legacy:a", "test:c"},
        {"legacy:b", "test:c"},
        {":legacy:a", "test:c"},
        {"legacy:prefixed", "test:c"},
        {"loop:x", "loop:x"},
        {"loop:y", "loop:y"},
        {"test:defined", "test:defined"},
        {"nothing:here", "nothing:here"},
        {":", ""},
        {"group:stick", "group:stick"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(platform::resolve_alias(name), want) << name;
    // A lookup inside a cycle must end with null instead of running forever.
    EXPECT_EQ(platform::lookup_node_def("loop:x"), nullptr);
}

TEST(Aliases, ApplyToEveryLookup) {
    TestServer t;
    auto& registry = t.server().registry();
    platform::define_alias("old:snow", "test:snow");
    platform::define_node("test:snow", node_with_description("Snow"));
    const auto* snow = platform::lookup_node_def("test:snow");

    EXPECT_EQ(platform::lookup_node_def("old:snow"), snow);
    EXPECT_EQ(platform::lookup_item_def("old:snow"), snow);
    EXPECT_EQ(platform::item_group_rating("old:snow", "snowy"), 2);
    EXPECT_EQ(registry.content_id("old:snow"), registry.content_id("test:snow"));
    EXPECT_EQ(registry.find_content_id("old:snow"), registry.find_content_id("test:snow"));
    EXPECT_EQ(registry.content_name(registry.content_id("old:snow")), "test:snow");
    // The listing holds real names only; an alias is a way in, not a second entry.
    EXPECT_FALSE(platform::all_item_defs().count("old:snow"));
}

// Ids can be handed out before a name has a definition or an alias. Such an id must follow the
// alias once it exists, and later follow a redefinition of the target, so nothing may keep the
// definition found at first.
TEST(Aliases, AliasOfAnAlreadyInternedNameRedirectsItsId) {
    TestServer t;
    auto& registry = t.server().registry();
    const auto old_id = registry.content_id("old:stone");  // e.g. read from a stored block first
    ASSERT_EQ(&registry.node_def(old_id), &registry.unknown_node_def());
    platform::define_node("test:stone", node_with_description("Stone"));
    platform::define_alias("old:stone", "test:stone");
    EXPECT_EQ(&registry.node_def(old_id), platform::lookup_node_def("test:stone"));
    platform::define_node("test:stone", node_with_description("Stone again"));
    EXPECT_EQ(registry.node_def(old_id).description, "Stone again");
}

TEST(Aliases, BadAliasesAreRefused) {
    TestServer t;
    auto& registry = t.server().registry();
    // In order: an empty old name, an empty new name, an alias to itself, a name the engine has
    // already defined, and a name with a blank. The registry is called directly here because its
    // return value tells whether the alias was accepted.
    for (const auto& [old_name, new_name] : std::vector<std::pair<std::string, std::string>>{
             {"", "test:x"}, {"test:x", ""}, {"test:x", "test:x"}, {"air", "test:x"}, {"bad name", "test:x"}}) {
        EXPECT_FALSE(registry.define_alias(old_name, new_name)) << old_name << " -> " << new_name;
    }
    EXPECT_TRUE(registry.aliases().empty());
    EXPECT_EQ(platform::resolve_alias("air"), "air");
}

TEST(ContentIds, FixedStableAndUnknownForUndefinedNames) {
    TestServer t;
    auto& registry = t.server().registry();
    EXPECT_EQ(registry.content_id("air"), engine::content_air);
    EXPECT_EQ(registry.content_id("ignore"), engine::content_ignore);
    EXPECT_EQ(registry.content_name(engine::content_air), "air");
    EXPECT_FALSE(registry.node_def(engine::content_air).walkable);
    EXPECT_TRUE(registry.node_def(engine::content_air).replaceable);

    // find_content_id only looks, while content_id gives an unseen name a new id. The order of
    // these lines matters: the first must find nothing before the next one creates the entry.
    EXPECT_EQ(registry.find_content_id("test:later"), std::nullopt);
    const auto later = registry.content_id("test:later");
    const auto other = registry.content_id("test:other");
    EXPECT_NE(later, other);
    EXPECT_NE(later, engine::content_air);
    EXPECT_NE(later, engine::content_ignore);
    EXPECT_EQ(registry.content_id("test:later"), later);
    EXPECT_EQ(registry.find_content_id("test:later"), later);
    EXPECT_EQ(registry.content_name(later), "test:later");
    // Four ids are air, ignore, test:later and test:other. A name counts as soon as it has an id,
    // defined or not.
    EXPECT_EQ(registry.content_count(), 4u);

    // Undefined: the unknown def, which is not replaceable; defined later: its own def.
    EXPECT_EQ(&registry.node_def(later), &registry.unknown_node_def());
    EXPECT_FALSE(registry.node_def(later).replaceable);
    platform::define_node("test:later", node_with_description("Later"));
    EXPECT_EQ(&registry.node_def(later), platform::lookup_node_def("test:later"));
    EXPECT_TRUE(registry.in_group(later, "snowy"));

    // Ids never given out answer safely.
    EXPECT_EQ(&registry.node_def(60000), &registry.unknown_node_def());
    EXPECT_EQ(registry.content_name(60000), "");
}

TEST(ContentIds, ExhaustedIdsAnswerIgnore) {
    TestServer t;
    auto& registry = t.server().registry();
    platform::ContentId last = 0;
    // Starts at the current count so that the loop uses up exactly the ids left. With air and
    // ignore already present it adds 65534 names, which makes 65536 in all and 65535 the last id.
    for (int i = static_cast<int>(registry.content_count()); i < 65536; ++i)
        last = registry.content_id("fill:" + std::to_string(i));
    EXPECT_EQ(last, 65535);
    // The overflowing name shares the id of ignore and is not recorded, so finding it afterwards
    // still gives nothing.
    EXPECT_EQ(registry.content_id("fill:one_too_many"), engine::content_ignore);
    EXPECT_EQ(registry.find_content_id("fill:one_too_many"), std::nullopt);
}

}  // namespace
