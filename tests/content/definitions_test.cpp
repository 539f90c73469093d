// Item and node definitions: defaults, the engine's own definitions, names, redefinition, amending.
#include <gtest/gtest.h>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace {

using frostvale_test::TestServer;
using platform::NodeDef;

// These tests define, redefine and amend items and nodes on a fresh server, then read them back by
// name, by id and from the full listing. The platform calls are used where a definition should
// succeed, and the registry's own methods where the returned bool or the logged error shows a
// refusal. Many checks compare addresses, since callers and ids must see the one live definition.
// This struct gathers the node flags that are checked as a group, so expected values can be
// written as one row.
struct NodeFlags {
    bool walkable, pointable, diggable, replaceable, passes_sunlight;
    platform::LiquidKind liquid_kind;
    platform::Param1Mode param1_mode;
    platform::DrawKind draw_kind;
};

// The values are matched to the struct by position, and five of them are bools, so a swapped pair
// would still compile. Keep this order, the struct and the rows in the tests in step.
NodeFlags flags_of(const NodeDef& def) {
    return {def.walkable,        def.pointable,   def.diggable,    def.replaceable,
            def.passes_sunlight, def.liquid_kind, def.param1_mode, def.draw_kind};
}

// Compares field by field so that a failure names the flag, and the trace adds which node was
// being checked.
void expect_flags(const NodeDef& def, const NodeFlags& want, const std::string& what) {
    const auto got = flags_of(def);
    SCOPED_TRACE(what);
    EXPECT_EQ(got.walkable, want.walkable);
    EXPECT_EQ(got.pointable, want.pointable);
    EXPECT_EQ(got.diggable, want.diggable);
    EXPECT_EQ(got.replaceable, want.replaceable);
    EXPECT_EQ(got.passes_sunlight, want.passes_sunlight);
    EXPECT_EQ(got.liquid_kind, want.liquid_kind);
    EXPECT_EQ(got.param1_mode, want.param1_mode);
    EXPECT_EQ(got.draw_kind, want.draw_kind);
}

TEST(Definitions, EmptyNodeDefReadsBackWithDefaults) {
    TestServer t;
    platform::define_node("test:cube", NodeDef{});
    const auto* def = platform::lookup_node_def("test:cube");
    ASSERT_NE(def, nullptr);
    expect_flags(*def, {true, true, true, false, false, "none", "none", "normal"}, "empty node");
    EXPECT_EQ(def->name, "test:cube");
    EXPECT_EQ(def->item_kind.text(), "node");
    // The prediction was never set, so it defaults to the node's own name.
    EXPECT_EQ(def->placement_prediction, "test:cube");
    EXPECT_TRUE(def->groups.empty());
    EXPECT_EQ(platform::item_group_rating("test:cube", "cracky"), 0);
    // A group rating is 0 both for a defined node outside the group and for a name that has no
    // definition, so the caller cannot tell the two apart.
    EXPECT_EQ(platform::item_group_rating("test:undefined", "cracky"), 0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(def->drop));
}

TEST(Definitions, EngineNodesExistBeforeAnyModule) {
    TestServer t;
    const auto* air = platform::lookup_node_def("air");
    const auto* ignore = platform::lookup_node_def("ignore");
    ASSERT_NE(air, nullptr);
    ASSERT_NE(ignore, nullptr);
    expect_flags(*air, {false, false, false, true, true, "none", "light", "airlike"}, "air");
    expect_flags(*ignore, {false, false, false, false, false, "none", "none", "airlike"}, "ignore");
    // The unknown definition has the same flags as an empty node: solid and diggable, unlike
    // ignore. It is reached through its own function, as looking up an undefined name gives null.
    expect_flags(platform::unknown_node_def(), {true, true, true, false, false, "none", "none", "normal"}, "unknown");
    EXPECT_EQ(platform::lookup_node_def("test:undefined"), nullptr);
}

TEST(Definitions, BareHandDigsTheSoftGroupsBeforeTheToolModuleLoads) {
    TestServer t;
    // The bare hand is the item with the empty name. It exists on a fresh server, but it is an
    // item only, so the node lookup of the same name gives null.
    const auto* hand = platform::lookup_item_def("");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->item_kind.text(), "none");
    EXPECT_EQ(platform::lookup_node_def(""), nullptr);
    ASSERT_TRUE(hand->tool_caps);
    const std::vector<std::pair<std::string, std::vector<int>>> digs = {{"crumbly", {3}},
                                                                        {"snappy", {3}},
                                                                        {"choppy", {3}},
                                                                        {"oddly_breakable_by_hand", {1, 2, 3}},
                                                                        {"dig_immediate", {2, 3}}};
    for (const auto& [group, ratings] : digs) {
        SCOPED_TRACE(group);
        auto cap = hand->tool_caps->dig_caps.find(group);
        ASSERT_NE(cap, hand->tool_caps->dig_caps.end());
        EXPECT_EQ(cap->second.uses, 0);
        // Checks that the listed ratings have a dig time, not that others are missing. For
        // example, dig_immediate needs both 2 and 3.
        for (int rating : ratings) EXPECT_TRUE(cap->second.times.count(rating)) << rating;
    }
    EXPECT_FALSE(hand->tool_caps->dig_caps.count("cracky"));
}

// Each case gives the operation, the name passed in, the name it is stored under and the resulting
// kind. For example, define_craft_item with ":default:book" stores "default:book" as "craft".
TEST(Definitions, OperationSetsKindAndNameUnderThePrefix) {
    struct Case {
        std::string op, given, stored;
        platform::ItemKind kind;
    };
    const std::vector<Case> cases = {
        {"node", "test:block", "test:block", "node"},
        {"node", ":other:block", "other:block", "node"},
        {"craft", ":default:book", "default:book", "craft"},
        {"tool", "test:pick", "test:pick", "tool"},
        {"item", ":", "", "none"},
        {"tool", ":", "", "none"},  // the bare hand stays "none" whichever operation defines it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op + " " + c.given);
        // A new server for each case keeps one definition from standing in for another: two of the
        // cases end up under the same empty name.
        TestServer t;
        platform::ItemDef item;
        item.description = "given";
        item.item_kind = "craft";  // the operation decides, not the def
        if (c.op == "node") platform::define_node(c.given, NodeDef{});
        if (c.op == "craft") platform::define_craft_item(c.given, item);
        if (c.op == "tool") platform::define_tool(c.given, item);
        if (c.op == "item") platform::define_item(c.given, item);
        const auto* def = platform::lookup_item_def(c.stored);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->name, c.stored);
        EXPECT_EQ(def->item_kind, c.kind);
        EXPECT_EQ(platform::lookup_item_def(c.given), def);  // ':' is dropped in lookups too
        // The listing is keyed by the stored name, without the colon, and holds the same pointer
        // that the lookup gives.
        EXPECT_EQ(platform::all_item_defs().at(c.stored), def);
    }
}

TEST(Definitions, BadNamesAreRefusedAndChangeNothing) {
    TestServer t;
    const auto& registry = t.server().registry();
    // A copy of the map, taken before the refused calls. Its values are pointers, so the later
    // comparison shows added, removed or replaced entries but not an edit made in place. That is
    // why air's walkable flag is checked as well.
    const auto before = platform::all_item_defs();
    const auto* air = platform::lookup_node_def("air");
    // Covers the empty name, with and without the colon, the engine's own two nodes, and names
    // holding a blank or a tab. ":ignore" shows that the colon does not get round the protection
    // of engine names.
    for (std::string name : {"", ":", "air", ":ignore", "test:has blank", "test:tab\t"}) {
        SCOPED_TRACE(name);
        NodeDef def;
        def.walkable = true;
        EXPECT_FALSE(t.server().registry().define_node(name, def));
    }
    platform::ItemDef as_node;
    // An item definition that claims to be a node is refused, because it would be listed as a node
    // without having any node fields.
    as_node.item_kind = "node";
    EXPECT_FALSE(t.server().registry().define_item("test:thing", as_node));
    EXPECT_EQ(platform::all_item_defs(), before);
    EXPECT_EQ(platform::lookup_node_def("air"), air);
    EXPECT_FALSE(air->walkable);
    EXPECT_EQ(registry.node_def(engine::content_air).name, "air");
    EXPECT_TRUE(t.server().log().contains("error", "define_node"));
}

// The first definition sets values away from their defaults, so that anything left over from it
// would show up in the second, which sets nothing.
TEST(Definitions, RedefinitionReplacesTheWholeDefinition) {
    TestServer t;
    auto& registry = t.server().registry();
    NodeDef first;
    first.description = "First";
    first.groups.set("cracky", 3);
    first.walkable = false;
    first.placement_prediction = "";
    platform::define_node("test:thing", first);
    const auto id = registry.content_id("test:thing");
    ASSERT_FALSE(registry.node_def(id).walkable);

    platform::define_node(":test:thing", NodeDef{});
    const auto* second = platform::lookup_node_def("test:thing");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->description, "");
    EXPECT_TRUE(second->groups.empty());
    EXPECT_TRUE(second->walkable);
    // The first definition had an explicitly empty prediction; the second must get the default,
    // which is its own name.
    EXPECT_EQ(second->placement_prediction, "test:thing");
    // The id belongs to the name and outlives the definition. Stored ids therefore stay valid, and
    // they reach the new definition at once.
    EXPECT_EQ(registry.content_id("test:thing"), id);
    EXPECT_EQ(&registry.node_def(id), second);

    // A node name defined again as a plain item is no node any more.
    platform::define_craft_item("test:thing", platform::ItemDef{});
    EXPECT_EQ(platform::lookup_node_def("test:thing"), nullptr);
    EXPECT_EQ(platform::lookup_item_def("test:thing")->item_kind.text(), "craft");
    // The id is still known, but no node stands behind it now, so it falls back to the unknown
    // definition instead of pointing at the old one.
    EXPECT_EQ(&registry.node_def(id), &registry.unknown_node_def());
}

TEST(Definitions, AmendEditsTheLiveDefinition) {
    TestServer t;
    auto& registry = t.server().registry();
    NodeDef snow;
    snow.groups.set("crumbly", 3);
    platform::define_node("test:snow", snow);
    platform::define_alias("test:old_snow", "test:snow");
    // This pointer is taken before the edits and compared afterwards: amending has to change the
    // object in place, so that pointers held elsewhere see the new values.
    const auto* live = platform::lookup_node_def("test:snow");
    const auto id = registry.content_id("test:snow");

    // Amending through an alias reaches the target, so the callback sees test:snow as the name.
    // Whatever the callback writes to the name is undone, since the registry finds definitions by
    // it.
    platform::amend_node_def("test:old_snow", [](NodeDef& def) {
        EXPECT_EQ(def.name, "test:snow");
        def.walkable = false;
        def.groups.set("melts", 1);
        def.name = "test:renamed";  // the name is the registry's
    });
    // The item route edits the same object as the node route, so the new description is visible
    // through the node pointer.
    platform::amend_item_def("test:snow", [](platform::ItemDef& def) { def.description = "Snow"; });

    EXPECT_EQ(platform::lookup_node_def("test:snow"), live);
    EXPECT_FALSE(live->walkable);
    EXPECT_EQ(live->description, "Snow");
    EXPECT_EQ(live->name, "test:snow");
    EXPECT_EQ(platform::lookup_item_def("test:renamed"), nullptr);
    EXPECT_TRUE(registry.in_group(id, "melts"));
    // crumbly comes from the original definition, so amending adds to the groups already there
    // where a redefinition would have dropped them.
    EXPECT_TRUE(registry.in_group(id, "crumbly"));
    EXPECT_FALSE(registry.in_group(id, "cracky"));
    EXPECT_FALSE(registry.node_def(id).walkable);
}

// Three refusals: a name with no definition, a craft item amended as a node, and an engine node.
// The callback must not run in any of them, which the shared flag checks once at the end.
TEST(Definitions, AmendOfWhatIsNotThereIsRefused) {
    TestServer t;
    platform::define_craft_item("test:stick", platform::ItemDef{});
    bool called = false;
    EXPECT_FALSE(t.server().registry().amend_item("test:missing", [&](platform::ItemDef&) { called = true; }));
    EXPECT_FALSE(t.server().registry().amend_node("test:stick", [&](NodeDef&) { called = true; }));
    EXPECT_FALSE(t.server().registry().amend_node("air", [&](NodeDef&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(t.server().log().contains("error", "test:missing"));
}

// Defining a name has to work after loading too, both for lookup by name and for an id first asked
// for after the definition.
TEST(Definitions, NamesDefinedWhileTheGameRunsWork) {
    TestServer t;  // modules have loaded: the server is no longer loading
    ASSERT_FALSE(t.server().loading());
    platform::define_node("test:late", NodeDef{});
    EXPECT_NE(platform::lookup_node_def("test:late"), nullptr);
    EXPECT_EQ(&t.server().registry().node_def(t.server().registry().content_id("test:late")),
              platform::lookup_node_def("test:late"));
}

// Faces left out are filled from the last one given: "a.png" alone stands for a, a, a, and "a.png"
// with "b.png" stands for a, b, b. The image strings are compared only with each other, so their
// format is free to change.
TEST(Definitions, InventoryCubeOfOneFaceUsesItForAllThree) {
    TestServer t;
    EXPECT_EQ(platform::inventory_cube_image("a.png"), platform::inventory_cube_image("a.png", "a.png", "a.png"));
    EXPECT_NE(platform::inventory_cube_image("a.png", "b.png"), platform::inventory_cube_image("a.png"));
    EXPECT_EQ(platform::inventory_cube_image("a.png", "b.png"),
              platform::inventory_cube_image("a.png", "b.png", "b.png"));
}

}  // namespace
