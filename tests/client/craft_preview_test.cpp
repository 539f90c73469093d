/*
 * Checks that the craft preview follows the grid when the inventory is changed by direct platform
 * calls instead of the player actions. Logs in the grid show 4 planks, the result of a single
 * craft, however many are stacked.
 */
#include <gtest/gtest.h>

#include "platform/craft_records.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;

class CraftPreviewByPlatformCalls : public ActionsFixture {
protected:
    CraftPreviewByPlatformCalls() {
        for (const char* name : {"t:log", "t:plank"}) platform::define_craft_item(name, {});
        platform::CraftRecipe planks;
        planks.output = "t:plank 4";
        planks.recipe = {{"t:log"}};
        platform::define_craft_recipe(planks);
        joined("ann");
        mine = inventory_of("ann");
    }
    std::string preview() { return slot_text(mine, "craftpreview", 1); }

    platform::Inventory mine;
};

TEST_F(CraftPreviewByPlatformCalls, GridChangesThroughThePlatformRefreshThePreview) {
    platform::set_slot(mine, "craft", 5, "t:log 2");
    EXPECT_EQ(preview(), "t:plank 4");

    platform::set_slot(mine, "craftpreview", 1, "t:stick");
    EXPECT_EQ(preview(), "t:plank 4") << "the preview is derived from the grid, whatever is written into it";

    // Taking both logs empties the grid, so the preview must clear without a craft having run.
    EXPECT_EQ(platform::stack_to_text(platform::take_from_list(mine, "craft", "t:log 2")), "t:log 2");
    EXPECT_EQ(preview(), "");
}

}  // namespace
