// Registered rules and commands: stored in order as given, bad ones refused.
#include <gtest/gtest.h>

#include "engine/content/registry.hpp"
#include "platform/content_registry.hpp"
#include "tests/support/test_server.hpp"

namespace {

using frostvale_test::TestServer;
using platform::CraftRecipe;

// Leaves kind at its default, which takes a grid: the outer list holds the rows from the top, each
// inner list the cells of one row.
CraftRecipe shaped(std::string output, std::vector<std::vector<std::string>> grid) {
    CraftRecipe r;
    r.output = std::move(output);
    r.recipe = std::move(grid);
    return r;
}

// For kinds that take one input in items. burn_time is not set here, so a fuel made this way is
// refused until the caller sets it.
CraftRecipe single(platform::CraftKind kind, std::string output, std::string input) {
    CraftRecipe r;
    r.kind = kind;
    r.output = std::move(output);
    r.items = {std::move(input)};
    return r;
}

TEST(Rules, CraftRecipesAreStoredInOrderAsGiven) {
    TestServer t;
    platform::define_alias("old:stick", "test:stick");
    // The output carries its count in the same text and the cell uses the alias; the registry is
    // expected to hand both back unchanged.
    platform::define_craft_recipe(shaped("test:torch 4", {{"old:stick"}, {"group:coal"}}));
    auto fuel = single("fuel", "", "group:wood");
    fuel.burn_time = 7;
    platform::define_craft_recipe(fuel);
    platform::define_craft_recipe(single("cooking", "test:glass", "group:sand"));
    CraftRecipe repair;
    repair.kind = "toolrepair";
    repair.additional_wear = -0.02;
    platform::define_craft_recipe(repair);

    const auto& recipes = t.server().registry().craft_recipes();
    ASSERT_EQ(recipes.size(), 4u);
    EXPECT_EQ(recipes[0].output, "test:torch 4");
    EXPECT_EQ(recipes[0].recipe[0][0], "old:stick");  // aliases are resolved when matching
    EXPECT_EQ(recipes[1].kind.text(), "fuel");
    EXPECT_EQ(recipes[2].kind.text(), "cooking");
    EXPECT_DOUBLE_EQ(recipes[3].additional_wear, -0.02);
}

TEST(Rules, UnusableRecipesAreRefused) {
    TestServer t;
    auto fuel_without_time = single("fuel", "", "test:coal");
    auto cooking_two_inputs = single("cooking", "test:glass", "test:sand");
    cooking_two_inputs.items.push_back("test:sand");
    CraftRecipe empty_shapeless;
    empty_shapeless.kind = "shapeless";
    empty_shapeless.output = "test:x";
    // Each recipe breaks one rule and is otherwise usable, so a wrongly accepted one points at its
    // rule. A grid may have three rows and three columns at most. An empty output is fine for fuel
    // but not for a shaped recipe.
    const std::vector<std::pair<std::string, CraftRecipe>> cases = {
        {"no output", shaped("", {{"test:a"}})},
        {"empty grid", shaped("test:x", {})},
        {"only empty cells", shaped("test:x", {{"", ""}})},
        {"four rows", shaped("test:x", {{"a"}, {"a"}, {"a"}, {"a"}})},
        {"four columns", shaped("test:x", {{"a", "a", "a", "a"}})},
        {"empty shapeless", empty_shapeless},
        {"fuel without burn time", fuel_without_time},
        {"cooking with two inputs", cooking_two_inputs},
    };
    // The registry's own method is called here for its yes or no. The check after the loop makes
    // sure that a refusal also stores nothing.
    for (const auto& [what, recipe] : cases) EXPECT_FALSE(t.server().registry().define_craft_recipe(recipe)) << what;
    EXPECT_TRUE(t.server().registry().craft_recipes().empty());
}

TEST(Rules, OresAndPeriodicActionsAreStoredInOrderAndCheckedFirst) {
    TestServer t;
    auto& registry = t.server().registry();
    platform::OreDef coal;
    coal.ore = "test:stone_with_coal";
    coal.wherein = "test:stone";
    platform::define_ore(coal);
    auto deep = coal;
    deep.ore = "test:stone_with_iron";
    deep.flags = "absheight";
    platform::define_ore(deep);
    // Both bad ores start as copies of the valid coal ore, so the one changed field is the reason
    // for the refusal: a minimum height of 10 above a maximum of -10, or an empty wherein.
    auto upside_down = coal;
    upside_down.height_min = 10;
    upside_down.height_max = -10;
    auto no_wherein = coal;
    no_wherein.wherein.clear();
    EXPECT_FALSE(registry.define_ore(upside_down));
    EXPECT_FALSE(registry.define_ore(no_wherein));
    ASSERT_EQ(registry.ores().size(), 2u);
    EXPECT_EQ(registry.ores()[1].flags, "absheight");

    int runs = 0;
    platform::PeriodicNodeAction grow;
    grow.node_names = {"group:sapling"};
    grow.interval = 10;
    grow.chance = 50;
    // Captures runs by reference, so a call through the copy in the registry still counts in this
    // local.
    grow.action = [&](const platform::Position&, const platform::NodeRecord&, int, int) { ++runs; };
    platform::add_periodic_node_action(grow);
    // An action needs both something to call and a chance that is not 0; each of these copies of
    // grow lacks one of them.
    auto no_callback = grow;
    no_callback.action = nullptr;
    auto no_chance = grow;
    no_chance.chance = 0;
    EXPECT_FALSE(registry.add_periodic_action(no_callback));
    EXPECT_FALSE(registry.add_periodic_action(no_chance));
    ASSERT_EQ(registry.periodic_actions().size(), 1u);
    // Called by hand with empty arguments, which the callback ignores, to show that it can still
    // be called after being stored.
    registry.periodic_actions()[0].action({}, {}, 0, 0);
    EXPECT_EQ(runs, 1);
}

TEST(Rules, PrivilegesChatCommandsAndEntityTypesAreStored) {
    TestServer t;
    auto& registry = t.server().registry();
    // A privilege can be given as a bare description or as a PrivilegeDef; both end up in the same
    // map, keyed by name.
    platform::define_privilege("snow", "Can change the snow settings");
    platform::define_privilege("teams", platform::PrivilegeDef{"Team play"});
    EXPECT_EQ(registry.privileges().at("snow").description, "Can change the snow settings");
    EXPECT_EQ(registry.privileges().size(), 2u);

    std::string heard;
    platform::ChatCommandDef command;
    command.params = "<text>";
    command.privileges = {"snow"};
    command.handler = [&](const std::string& caller, const std::string& param) { heard = caller + ":" + param; };
    platform::define_chat_command("snow", command);
    EXPECT_FALSE(registry.define_chat_command("nohandler", platform::ChatCommandDef{}));
    EXPECT_FALSE(registry.define_chat_command("", command));
    const auto* found = platform::lookup_chat_command("snow");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(registry.chat_command("/snow"), nullptr);  // "/snow" would be typed "//snow"
    EXPECT_EQ(platform::lookup_chat_command("missing"), nullptr);
    found->handler("alice", "on");
    EXPECT_EQ(heard, "alice:on");

    platform::EntityType sled;
    sled.initial_properties.physical = true;
    platform::define_entity_type("snow:sled", sled);
    // The leading colon is not part of the stored name, so this lands on snow:sled. The new type
    // leaves physical unset, and reading false below shows that the earlier type was replaced, not
    // merged.
    platform::define_entity_type(":snow:sled", platform::EntityType{});  // replaces the first
    ASSERT_NE(platform::lookup_entity_type("snow:sled"), nullptr);
    EXPECT_FALSE(platform::lookup_entity_type("snow:sled")->initial_properties.physical);
    EXPECT_EQ(platform::lookup_entity_type("snow:ski"), nullptr);
}

}  // namespace
