/*
 * Puts craft queries straight to the platform and compares the results as item text, with no
 * player or inventory taking part. The helpers build the query, crafted for the nine-cell grid and
 * one for methods that take a single item, and an empty text stands for no matching recipe. The
 * recipes come from the running modules, so a TestServer must exist before either helper is
 * called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "tests/mods/snow/snow_fixture.hpp"

namespace {

using Grid = std::vector<std::string>;  // nine cells, row by row, "" empty

// Cells fill the grid from the top left, three to a row: the four needles at indexes 0, 1, 3 and 4
// form a two by two square.
std::string crafted(const Grid& cells) {
    platform::CraftQuery query;
    for (const auto& c : cells) query.items.push_back(c.empty() ? platform::StackValue{} : platform::make_stack(c));
    // Pads short lists with empty stacks, so {snow, ice} becomes a top row of snow, ice, nothing
    // and two empty rows.
    query.items.resize(9);
    return platform::stack_to_text(platform::craft_result(query).first.item);
}

// The returned time is the cooking time for "cooking" and the burning time for "fuel"; the fuel
// checks look at the time alone.
std::pair<std::string, double> one(platform::CraftMethod method, const std::string& item) {
    platform::CraftQuery query;
    query.method = method;
    query.width = 1;
    query.items = {platform::make_stack(item)};
    const auto result = platform::craft_result(query).first;
    return {platform::stack_to_text(result.item), result.time};
}

TEST(WinterRecipes, CraftingGridResults) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    const std::string sn = "default:snow", ic = "default:ice", sb = "default:snowblock";
    struct Case {
        Grid cells;
        std::string result;
    };
    // The mixed rows pin exact amounts: 6 snow with 3 ice, 4 with 2, 2 with 1 and 1 with 1 give 6,
    // 4, 2 and 1 cobble, while 3 snow with 1 ice gives nothing. The stair rows hold one, two and
    // three blocks from top to bottom.
    const Case cases[] = {
        {{"snow:needles", "snow:needles", "", "snow:needles", "snow:needles"}, "snow:moss"},
        {{"snow:snow_cobble", "", "", "", "snow:snow_cobble"}, "default:snowblock 2"},
        {{sb, sb, "", sb, sb}, "snow:snow_brick"},
        {{"", "", "", "", "snow:snow_brick"}, "default:snowblock 4"},
        {{sn, sn, sn, sn, sn, sn, ic, ic, ic}, "snow:snow_cobble 6"},
        {{sn, sn, sn, sn, ic, ic}, "snow:snow_cobble 4"},
        {{sn, ic, sn}, "snow:snow_cobble 2"},
        {{sn, ic}, "snow:snow_cobble"},
        {{sn, sn, sn, ic}, ""},
        {{"snow:slab_ice", "snow:slab_ice"}, "default:ice"},
        {{"snow:slab_snowblock", "", "snow:slab_snowblock"}, "default:snowblock"},
        {{"snow:slab_snow_brick", "snow:slab_snow_brick"}, "snow:snow_brick"},
        {{"snow:slab_snow_cobble", "snow:slab_snow_cobble"}, "snow:snow_cobble"},
        {{ic, "", "", ic, ic, "", ic, ic, ic}, "snow:stair_ice 6"},
        {{"", "", sb, "", sb, sb, sb, sb, sb}, "snow:stair_snowblock 6"},
        {{"snow:snow_brick", "snow:snow_brick", "snow:snow_brick"}, "snow:slab_snow_brick 6"},
    };
    for (const Case& c : cases) {
        // Spells out the grid with "-" for an empty cell, so a failure tells which row of the
        // table it came from.
        std::string shown;
        for (const auto& cell : c.cells) shown += (cell.empty() ? "-" : cell) + " ";
        EXPECT_EQ(crafted(c.cells), c.result) << shown;
    }
}

TEST(WinterRecipes, CookingAndFuel) {
    frostvale_test::TestServer t(snow_test::winter_modules());
    for (const char* block : {"default:snowblock", "snow:snow_brick", "snow:snow_cobble"})
        EXPECT_EQ(one("cooking", block), (std::pair<std::string, double>{"default:ice", 12})) << block;
    for (const char* other : {"default:snow", "default:ice"}) EXPECT_EQ(one("cooking", other).first, "") << other;
    EXPECT_EQ(one("fuel", "snow:needles").second, 1);
    EXPECT_EQ(one("fuel", "snow:needles_decorated").second, 1);
    EXPECT_EQ(one("fuel", "snow:sapling_pine").second, 10);
    EXPECT_EQ(one("fuel", "snow:xmas_tree").second, 10);
}

}  // namespace
