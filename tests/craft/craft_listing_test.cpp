/*
 * Checks what the recipe lookup returns for an item, asked by its current name or an alias. The
 * test adds recipes to those the fixture already holds, looks up the item under both names and
 * compares each listing field by field. Lookups that find no recipe must give no value instead of
 * an empty list.
 */
#include <gtest/gtest.h>

#include "tests/craft/craft_fixture.hpp"

namespace {

using frostvale_test::CraftSystemTest;
using platform::CraftRecipeListing;

void expect_listing(const CraftRecipeListing& got, const CraftRecipeListing& want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.items, want.items);
    EXPECT_EQ(got.output, want.output);
}

TEST_F(CraftSystemTest, RecipesForListsEveryRecipeMakingTheItem) {
    platform::define_alias("old:glass", "default:glass");
    // The output uses the alias, yet it must be listed as default:glass 3. Shapeless recipes have
    // width 0 and number their ingredients from 1.
    platform::define_craft_recipe(frostvale_test::shapeless("old:glass 3", {"default:sand", "group:stone,hard"}));
    // The longer row sets width 2, so the ice in row 2, column 2 is listed at (2 - 1) * 2 + 2 = 4.
    // Blank cells get no entry.
    platform::define_craft_recipe(frostvale_test::shaped("default:glass", {{"default:ice"}, {"", "default:ice"}}));
    platform::define_craft_recipe(frostvale_test::fuel("default:glass", 5));

    for (const auto* name : {"default:glass", "old:glass"}) {
        SCOPED_TRACE(name);
        const auto listings = platform::craft_recipes_for(name);
        ASSERT_TRUE(listings.has_value());
        // The fixture's cooking recipe plus the two crafts above; the fuel recipe adds none, as it
        // makes nothing.
        ASSERT_EQ(listings->size(), 3u);
        expect_listing((*listings)[0], {"cooking", 1, {{1, "group:sand"}}, "default:glass"});
        expect_listing((*listings)[1],
                       {"normal", 0, {{1, "default:sand"}, {2, "group:stone,hard"}}, "default:glass 3"});
        expect_listing((*listings)[2], {"normal", 2, {{1, "default:ice"}, {4, "default:ice"}}, "default:glass"});
    }

    // Index 5 is absent because the left cell of the third row is blank.
    const auto axes = platform::craft_recipes_for("default:axe_wood");
    ASSERT_TRUE(axes.has_value());
    ASSERT_EQ(axes->size(), 1u);
    expect_listing(axes->front(),
                   {"normal",
                    2,
                    {{1, "group:wood"}, {2, "group:wood"}, {3, "group:wood"}, {4, "group:stick"}, {6, "group:stick"}},
                    "default:axe_wood"});

    EXPECT_FALSE(platform::craft_recipes_for("default:coal_lump").has_value());   // only a fuel
    EXPECT_FALSE(platform::craft_recipes_for("default:pick_steel").has_value());  // only repaired
    EXPECT_FALSE(platform::craft_recipes_for("nowhere:thing").has_value());
    EXPECT_FALSE(platform::craft_recipes_for("").has_value());
}

}  // namespace
