/*
 * Checks how the craft system matches a grid: shaped and shapeless recipes, groups, aliases, which
 * of several matches wins, tool repair, and what a failed query returns. Tests go through ask or
 * ask_grid, mostly as tables of grids with the expected output, and add recipes where the
 * fixture's are not enough. Those compete with the fixture's own, so a new fixture recipe can
 * change answers here. The last test builds its own server, because it is about recipes defined
 * while modules load.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "platform/module.hpp"
#include "tests/craft/craft_fixture.hpp"

namespace {

using frostvale_test::ask;
using frostvale_test::ask_grid;
using frostvale_test::CraftSystemTest;

// A pattern of rows laid into an empty grid of `width` columns at (ox, oy).
std::vector<std::string> laid(const std::vector<std::vector<std::string>>& rows, int width, int height, int ox,
                              int oy) {
    // Cells the pattern does not reach stay empty. Nothing checks the bounds, so the pattern must
    // fit at the offset. With width 4, ox 1 and oy 1, the first cell of the second row goes to
    // index (1 + 1) * 4 + 1 + 0 = 9.
    std::vector<std::string> grid(static_cast<std::size_t>(width * height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) grid[(oy + y) * width + ox + x] = rows[y][x];
    return grid;
}

// Each used cell holds three items, so the remainder shows exactly which cells gave one up.
std::vector<std::string> after_one(std::vector<std::string> grid) {
    // Cuts the count off at the first space and writes the new one, so "default:stick 3" becomes
    // "default:stick 2".
    for (auto& cell : grid)
        if (!cell.empty()) cell = cell.substr(0, cell.find(' ')) + " 2";
    return grid;
}

TEST_F(CraftSystemTest, ShapedRecipeMatchesAtEveryOffset) {
    struct Case {
        const char* output;
        std::vector<std::vector<std::string>> rows;
    };
    const Case cases[] = {
        {"default:torch 4", {{"default:coal_lump 3"}, {"default:stick 3"}}},
        {"default:stonebrick", {{"default:stone 3", "default:stone 3"}, {"default:stone 3", "default:stone 3"}}},
        {"default:axe_wood",
         {{"default:wood 3", "default:junglewood 3"}, {"default:wood 3", "default:stick 3"}, {"", "default:stick 3"}}},
    };
    for (const auto& c : cases) {
        const int w = static_cast<int>(std::max_element(c.rows.begin(), c.rows.end(), [](auto& a, auto& b) {
                                           return a.size() < b.size();
                                       })->size());
        const int h = static_cast<int>(c.rows.size());
        // Width 4 shows that the row length comes from the query. The torch pattern, one column by
        // two rows, is tried at 2 * 3 = 6 places in three columns and 2 * 4 = 8 in four.
        for (const int width : {3, 4}) {
            for (int oy = 0; oy + h <= 3; ++oy) {
                for (int ox = 0; ox + w <= width; ++ox) {
                    SCOPED_TRACE(std::string(c.output) + " width " + std::to_string(width) + " at " +
                                 std::to_string(ox) + "," + std::to_string(oy));
                    const auto grid = laid(c.rows, width, 3, ox, oy);
                    const auto crafted = ask("normal", width, grid);
                    EXPECT_EQ(crafted.item, c.output);
                    EXPECT_EQ(crafted.time, 0);
                    EXPECT_EQ(crafted.remainder, after_one(grid));
                }
            }
        }
    }
}

TEST_F(CraftSystemTest, GridMustEqualThePatternCellByCell) {
    struct Case {
        const char* what;
        std::vector<std::string> grid;
        const char* output;
    };
    const std::string W = "default:wood", J = "default:junglewood", S = "default:stick", T = "default:stone",
                      C = "default:cobble";
    // Read the nine cells as three rows of three. Empty borders are ignored, but an empty cell
    // inside the pattern counts, so bricks with an empty middle column do not match. Mirrored and
    // upside-down layouts are different patterns.
    const Case cases[] = {
        {"axe", {W, W, "", W, S, "", "", S, ""}, "default:axe_wood"},
        {"axe mirrored", {W, W, "", S, W, "", S, "", ""}, ""},
        {"axe with one more item", {W, W, "", W, S, "", "", S, S}, ""},
        {"axe missing a stick", {W, W, "", W, S, "", "", "", ""}, ""},
        {"pick of mixed stones", {T, C, T, "", S, "", "", S, ""}, "default:pick_stone"},
        {"pick with a plank for a stone", {T, C, W, "", S, "", "", S, ""}, ""},
        {"torch upside down", {S, "", "", "default:coal_lump", "", "", "", "", ""}, ""},
        {"bricks with a gap", {T, "", T, T, "", T, "", "", ""}, ""},
        {"either plank makes sticks", {"", "", "", "", J, "", "", "", ""}, "default:stick 4"},
        {"a plank beside a stick", {J, S, "", "", "", "", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask_grid(c.grid).item, c.output);
    }
}

TEST_F(CraftSystemTest, RowsOfDifferentLengthArePaddedAndEmptyBordersTrimmed) {
    platform::define_craft_recipe(
        frostvale_test::shaped("default:glass", {{"default:sand"}, {"default:sand", "default:ice"}}));
    // The empty first row and first column are dropped, which leaves two ices one above the other;
    // they then match even in the top left corner.
    platform::define_craft_recipe(
        frostvale_test::shaped("default:snow", {{"", ""}, {"", "default:ice"}, {"", "default:ice"}}));
    const std::string D = "default:sand", I = "default:ice";
    EXPECT_EQ(ask_grid({"", D, "", "", D, I, "", "", ""}).item, "default:glass");
    // The same three items with the longer row on top must not match, because the short row is
    // padded where it stands.
    EXPECT_EQ(ask_grid({"", D, I, "", D, "", "", "", ""}).item, "");
    EXPECT_EQ(ask_grid({I, "", "", I, "", "", "", "", ""}).item, "default:snow");
}

TEST_F(CraftSystemTest, GroupIngredientsNeedEveryListedGroup) {
    platform::ItemDef both, one;
    both.groups = {{"cold", 1}, {"hard", 2}};
    one.groups = {{"cold", 1}};
    platform::define_craft_item("test:both", both);
    platform::define_craft_item("test:one", one);
    // A rating of 0 counts as not being in the group, so this item fails although it lists both
    // names.
    platform::ItemDef zero;
    zero.groups = {{"cold", 0}, {"hard", 0}};
    platform::define_craft_item("test:none", zero);
    platform::define_craft_recipe(frostvale_test::shaped("default:ice", {{"group:cold,hard"}}));
    const std::pair<const char*, const char*> cases[] = {
        {"test:both", "default:ice"}, {"test:one", ""}, {"test:none", ""}, {"test:undefined", ""}};
    for (const auto& [input, output] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(ask_grid({"", "", "", "", input, "", "", "", ""}).item, output);
    }
}

TEST_F(CraftSystemTest, ShapelessMatchesTheMultisetInAnyCells) {
    platform::define_craft_recipe(frostvale_test::shapeless("default:torch", {"group:wood", "default:wood"}));
    struct Case {
        std::vector<std::string> grid;
        const char* output;
    };
    const std::string snow = "default:snow", ice = "default:ice";
    // A match uses every stack and every ingredient once: a second steel ingot or a second ice
    // spoils it, and the number of snow cells picks between the two snow recipes.
    const Case cases[] = {
        {{"default:copper_ingot", "", "", "", "", "", "", "", "default:steel_ingot"}, "default:bronze_ingot"},
        {{"", "default:steel_ingot", "default:copper_ingot"}, "default:bronze_ingot"},
        {{"default:steel_ingot", "", "", "", "", "", "", "", ""}, ""},
        {{"default:steel_ingot", "default:copper_ingot", "default:steel_ingot"}, ""},
        {{snow, ice, snow}, "snow:snow_cobble 2"},
        {{ice, "", snow}, "snow:snow_cobble"},
        {{snow, snow, snow, ice}, ""},
        {{snow, ice, ice}, ""},
        // The first cell fits both ingredients; only giving it the named one leaves a fit for the other.
        {{"default:wood", "default:junglewood"}, "default:torch"},
        {{"default:junglewood", "default:junglewood"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.grid));
        EXPECT_EQ(ask_grid(c.grid).item, c.output);
    }
    // The two snow ingredients come from two cells, one item each: 5 becomes 4 and the single snow
    // leaves an empty slot, although the first stack could have paid for both.
    EXPECT_EQ(ask_grid({snow + " 5", "", ice + " 2", snow}).remainder,
              (std::vector<std::string>{snow + " 4", "", ice, ""}));
}

TEST_F(CraftSystemTest, AliasesResolveInRecipesGridsAndOutputs) {
    platform::define_alias("old:plank", "default:wood");
    platform::define_alias("old:stick", "default:stick");
    platform::define_alias("old:glass", "default:glass");
    platform::define_craft_recipe(frostvale_test::shaped("old:glass 2", {{"old:stick", "old:stick"}}));
    // Mixes the old and the new name of one item. The output is expected under its real name,
    // while what is left in a slot keeps the name it was given with.
    const auto crafted = ask_grid({"old:stick 2", "default:stick", "", "", "", "", "", "", ""});
    EXPECT_EQ(crafted.item, "default:glass 2");
    EXPECT_EQ(crafted.remainder[0], "old:stick");
    EXPECT_EQ(ask_grid({"old:plank"}).item, "default:stick 4");
}

TEST_F(CraftSystemTest, RecipesAndAliasesAddedAfterAQueryAreUsed) {
    const std::vector<std::string> grid{"default:ice", "default:ice"};
    // Asking first matters: anything the craft system keeps from this query must not hide the
    // recipe and the alias defined after it.
    EXPECT_EQ(ask_grid(grid).item, "");
    platform::define_craft_recipe(frostvale_test::shaped("default:glass", {{"legacy:ice", "default:ice"}}));
    EXPECT_EQ(ask_grid(grid).item, "");
    platform::define_alias("legacy:ice", "default:ice");
    EXPECT_EQ(ask_grid(grid).item, "default:glass");
}

TEST_F(CraftSystemTest, RecipesNamingTheItemWinOverGroupsThenTheFirstRegistered) {
    // The fixture's group:wood recipe for sticks was registered earlier, yet loses to these two,
    // which name junglewood. Between the two, the torch was registered first and wins. Plain wood
    // fits just the group recipe and still gives sticks.
    platform::define_craft_recipe(frostvale_test::shaped("default:torch", {{"default:junglewood"}}));
    platform::define_craft_recipe(frostvale_test::shaped("default:glass", {{"default:junglewood"}}));
    EXPECT_EQ(ask_grid({"default:junglewood"}).item, "default:torch");
    EXPECT_EQ(ask_grid({"default:wood"}).item, "default:stick 4");
}

TEST_F(CraftSystemTest, ToolRepairAddsTheRemainingLivesWithTheBonus) {
    struct Case {
        std::vector<std::string> grid;
        const char* output;
    };
    // The number after the count is the wear. The sum for the first row is 13154.3, which gives
    // 13154. Wears of 0 and 500 would come out below 0, so the result stops at 0 and is written as
    // the bare name. Repair takes exactly two tools of the same name.
    const Case cases[] = {
        // 40000 + 40000 - 65535 - 0.02 * 65535
        {{"default:pick_steel 1 40000", "", "default:pick_steel 1 40000"}, "default:pick_steel 1 13154"},
        {{"", "default:pick_steel 1 65000", "", "default:pick_steel 1 65000"}, "default:pick_steel 1 63154"},
        {{"default:pick_steel 1 10000", "default:pick_steel 1 60000"}, "default:pick_steel 1 3154"},
        {{"default:pick_steel", "default:pick_steel 1 500"}, "default:pick_steel"},
        {{"default:pick_steel 1 40000", "default:pick_stone 1 40000"}, ""},
        {{"default:pick_steel 1 40000", "default:pick_steel 1 40000", "default:pick_steel 1 40000"}, ""},
        {{"default:pick_steel 1 40000"}, ""},
        {{"default:coal_lump", "default:coal_lump"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.grid));
        const auto crafted = ask_grid(c.grid);
        EXPECT_EQ(crafted.item, c.output);
        // True for a non-empty output. A repair uses up both tools, so every slot of the grid is
        // empty afterwards.
        if (*c.output) {
            EXPECT_EQ(crafted.remainder, std::vector<std::string>(c.grid.size()));
        }
    }
}

TEST_F(CraftSystemTest, NoMatchLeavesTheInputAsItWas) {
    struct Case {
        const char* what;
        platform::CraftMethod method;
        int width;
        std::vector<std::string> items;
    };
    // A query can fail for its shape as well as its items: width 0 gets no answer for a plank that
    // would otherwise make sticks, and cooking takes a single stack, so two sands fail where one
    // gives glass.
    const Case cases[] = {
        {"unmatched grid", "normal", 3, {"default:ice 5", "", "default:wood 2"}},
        {"empty grid", "normal", 3, {"", "", "", "", "", "", "", "", ""}},
        {"no width", "normal", 0, {"default:wood"}},
        {"nothing cooks it", "cooking", 1, {"default:stone 3"}},
        {"two stacks to cook", "cooking", 1, {"default:sand", "default:sand"}},
        {"not a fuel", "fuel", 1, {"default:stone 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto crafted = ask(c.method, c.width, c.items);
        EXPECT_EQ(crafted.item, "");
        EXPECT_EQ(crafted.time, 0);
        // The expected list goes through the same parsing and formatting as the answer, so the way
        // a stack is written cannot cause a difference.
        EXPECT_EQ(crafted.remainder, frostvale_test::texts(frostvale_test::stacks(c.items)));
    }
}

TEST(CraftRegistration, RecipesForItemsNoModuleDefinesAreLeftOutOnceTheModulesHaveLoaded) {
    const auto item = [](const char* name) { platform::define_craft_item(name, platform::ItemDef{}); };
    platform::ModuleEntry first{
        "first", {}, [&] {
            item("t:string");
            platform::define_craft_recipe(frostvale_test::shaped("t:wool", {{"t:string", "t:string"}}));
            platform::define_craft_recipe(frostvale_test::shaped("t:rope", {{"t:string"}}));  // defined later
        }};
    platform::ModuleEntry second{"second", {}, [&] { item("t:rope"); }};
    // The modules are loaded as the server is made, and recipes are judged after the last one. So
    // t:rope, defined by the second module, keeps its recipe, while t:wool, which neither module
    // defines, loses its own and is named in the error log.
    frostvale_test::TestServer t({first, second});

    EXPECT_EQ(frostvale_test::ask_grid({"t:string", "t:string"}).item, "");
    EXPECT_EQ(frostvale_test::ask_grid({"t:string"}).item, "t:rope");
    EXPECT_TRUE(t.server().log().contains("error", "\"t:wool\" left out"));
}

}  // namespace
