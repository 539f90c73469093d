/*
 * Tests the crafting grid through the player actions: filling it, crafting, dragging the result
 * out and refusals. The fixture registers two recipes, then joins the player and keeps her
 * inventory; the tests change the grid and read back its lists. Grid rows are flattened into cells
 * 1 to 9, so row 2, column 2 is cell 5.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "apps/frostvale/argument_parsing.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;
namespace actions = engine::actions;

class CraftGrid : public ActionsFixture {
protected:
    CraftGrid() {
        for (const char* name : {"t:log", "t:plank", "t:sand", "t:wet_sand", "t:bucket", "t:water_bucket"})
            platform::define_craft_item(name, {});
        platform::CraftRecipe planks;
        planks.output = "t:plank 4";
        planks.recipe = {{"t:log"}};
        platform::define_craft_recipe(planks);
        platform::CraftRecipe wet;
        wet.kind = "shapeless";
        wet.output = "t:wet_sand";
        wet.items = {"t:water_bucket", "t:sand"};
        wet.replacements = {{"t:water_bucket", "t:bucket"}};
        platform::define_craft_recipe(wet);
        joined("ann");
        mine = inventory_of("ann");
    }

    std::vector<std::string> grid() {
        std::vector<std::string> cells;
        for (int i = 1; i <= 9; ++i) cells.push_back(slot_text(mine, "craft", i));
        return cells;
    }
    std::string preview() { return slot_text(mine, "craftpreview", 1); }

    // Fetched once after joining, yet it shows later changes, since it refers to the live
    // inventory rather than a copy.
    platform::Inventory mine;
};

TEST_F(CraftGrid, PreviewFollowsTheGridAndTakingConsumesTheInputs) {
    // "-" stands for an empty cell, so the logs land in cell 2; the one-cell recipe matches there
    // too.
    const auto filled = actions::fill_grid(server(), "ann", {{"-", "t:log 2"}});
    ASSERT_TRUE(filled.ok) << filled.message;
    EXPECT_EQ(preview(), "t:plank 4");

    // Running out part way still counts as success: 2 x 4 = 8 planks for three crafts asked. A
    // craft from the emptied grid fails.
    const auto crafted = actions::craft(server(), "ann", 3);
    ASSERT_TRUE(crafted.ok) << crafted.message;
    EXPECT_EQ(slot_text(mine, "main", 1), "t:plank 8") << "two logs make two crafts; the third finds nothing";
    EXPECT_EQ(grid(), std::vector<std::string>(9, ""));
    EXPECT_EQ(preview(), "");
    EXPECT_FALSE(actions::craft(server(), "ann").ok);
}

TEST_F(CraftGrid, ReplacementsStayInTheGrid) {
    ASSERT_TRUE(actions::fill_grid(server(), "ann", {{"t:water_bucket"}, {"", "t:sand 3"}}).ok);
    EXPECT_EQ(preview(), "t:wet_sand");
    ASSERT_TRUE(actions::craft(server(), "ann").ok);
    EXPECT_EQ(slot_text(mine, "main", 1), "t:wet_sand");
    // The single water bucket was used up, so its replacement takes over cell 1, and the sand in
    // cell 5 drops from 3 to 2. Bucket and sand match no recipe, so the preview empties.
    EXPECT_EQ(grid(), (std::vector<std::string>{"t:bucket", "", "", "", "t:sand 2", "", "", "", ""}));
    EXPECT_EQ(preview(), "");
}

TEST_F(CraftGrid, AReplacementOfAStackNotUsedUpTakesAFreeCell) {
    ASSERT_TRUE(actions::fill_grid(server(), "ann", {{"t:water_bucket 2"}, {"", "t:sand 3"}}).ok);
    ASSERT_TRUE(actions::craft(server(), "ann").ok);
    // One water bucket is left in cell 1, so the empty bucket goes to cell 2, the first free one.
    EXPECT_EQ(grid(), (std::vector<std::string>{"t:water_bucket", "t:bucket", "", "", "t:sand 2", "", "", "", ""}));
}

TEST_F(CraftGrid, DraggingTheResultAndFillingTheGridByMoves) {
    platform::set_slot(mine, "main", 1, "t:log 3");
    ASSERT_TRUE(actions::move_items(server(), "ann", *console::parse_slot_ref("player:main:1"),
                                    *console::parse_slot_ref("player:craft:5"), 1)
                    .ok);
    EXPECT_EQ(preview(), "t:plank 4");

    // Moving out of craftpreview performs the craft: with no count given, the whole result of 4
    // planks arrives in main 7 and the log in cell 5 is used up.
    const auto dragged = actions::move_items(server(), "ann", *console::parse_slot_ref("player:craftpreview:1"),
                                             *console::parse_slot_ref("player:main:7"));
    ASSERT_TRUE(dragged.ok) << dragged.message;
    EXPECT_EQ(slot_text(mine, "main", 7), "t:plank 4");
    EXPECT_EQ(slot_text(mine, "craft", 5), "");
    EXPECT_EQ(preview(), "");
}

TEST_F(CraftGrid, RefillingTheGridReturnsWhatItHeldAndSaysSo) {
    ASSERT_TRUE(actions::fill_grid(server(), "ann", {{"t:log 2", "t:sand 3"}}).ok);
    // Leaves main 1 as the one free slot: the returned logs take it and the sand has to be
    // dropped.
    for (int i = 2; i <= 32; ++i) platform::set_slot(mine, "main", i, "t:plank 99");
    const auto refilled = actions::fill_grid(server(), "ann", {{"t:log"}});
    ASSERT_TRUE(refilled.ok) << refilled.message;
    EXPECT_EQ(refilled.message, "craft preview: t:plank 4; t:log 2 went back to main; t:sand 3 dropped");
    EXPECT_EQ(slot_text(mine, "main", 1), "t:log 2");
    EXPECT_EQ(grid(), (std::vector<std::string>{"t:log", "", "", "", "", "", "", "", ""}));
    int sand_lying = 0;
    // any_cast on a pointer gives null for another type, so other entities are passed over; the
    // comparison adds 1 for a matching drop.
    for (auto object : platform::objects_in_radius(platform::object_position(platform::find_player("ann")), 1))
        if (auto* record = platform::entity_record(object))
            if (auto* item = std::any_cast<platform::DroppedItem>(&record->own))
                sand_lying += item->carried_item == "t:sand 3";
    EXPECT_EQ(sand_lying, 1);

    platform::set_slot(mine, "craft", 1, "");
    EXPECT_EQ(actions::fill_grid(server(), "ann", {{"t:log"}}).message, "craft preview: t:plank 4");
}

TEST_F(CraftGrid, RefusalsLeaveGridAndInventoryAsTheyWere) {
    ASSERT_TRUE(actions::fill_grid(server(), "ann", {{"t:log"}}).ok);
    EXPECT_FALSE(actions::fill_grid(server(), "ann", {{"t:unknown"}}).ok);
    EXPECT_FALSE(actions::fill_grid(server(), "ann", {{"a", "b", "c", "d"}}).ok);
    EXPECT_FALSE(actions::fill_grid(server(), "ann", {{"t:log"}, {}, {}, {}}).ok);
    EXPECT_EQ(slot_text(mine, "craft", 1), "t:log");

    // Sand in all 32 slots leaves no room for planks, so the craft must fail without using the log
    // or changing the preview.
    for (int i = 1; i <= 32; ++i) platform::set_slot(mine, "main", i, "t:sand 99");
    const auto crafted = actions::craft(server(), "ann");
    EXPECT_FALSE(crafted.ok);
    EXPECT_EQ(slot_text(mine, "craft", 1), "t:log");
    EXPECT_EQ(preview(), "t:plank 4");
}

}  // namespace
