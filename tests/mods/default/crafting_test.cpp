/*
 * Asks the loaded recipes what a grid, a fuel or a cooking input yields and compares the answer
 * with tables of expected results. Grids are written as short text, turned into nine cells and
 * sent through platform::craft_result, which hands back the result and what is left of the input.
 * The kind named in the query chooses between crafting, burning and cooking. No player or map
 * takes part. A last table checks the registered definitions of the craft items themselves.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/craft/compiled_recipe.hpp"
#include "mods/default/default.hpp"
#include "mods/mesemoney/mesemoney.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "tests/support/test_server.hpp"

namespace {

using platform::CraftQuery;
using platform::StackValue;

// The base module and mesemoney loaded: every base recipe with the items and nodes it names.
class BaseCrafting : public ::testing::Test {
protected:
    // gtest builds a fixture object for each TEST_F, so the server is started and both modules are
    // loaded anew every time.
    BaseCrafting() : t_({{"default", {}, mods::load_default}, {"mesemoney", {}, mods::load_mesemoney}}) {}

    frostvale_test::TestServer t_;
};

// "default:" before a bare short name.
std::string full_name(const std::string& cell) {
    // "mese" becomes "default:mese", while a name that already holds a colon stays as it is.
    // Expected outputs do not pass through here and need the full name.
    return cell.find(':') == std::string::npos ? "default:" + cell : cell;
}

// A 3 × 3 grid written as rows "a b c / d e f / g h i", "-" for an empty cell; short rows and
// missing rows are empty.
std::vector<StackValue> grid(const std::string& text) {
    std::vector<StackValue> cells(9);
    std::istringstream in(text);
    std::string word;
    int row = 0, column = 0;
    while (in >> word) {
        if (word == "/") {
            // A slash ends the row however short it was: "- coal_lump / - stick" fills cells 1 and
            // 4.
            ++row;
            column = 0;
            continue;
        }
        // The text must keep to three words a row and three rows: row 2, column 2 gives 8, the
        // last index.
        if (word != "-") cells[static_cast<std::size_t>(row * 3 + column)] = platform::make_stack(full_name(word));
        ++column;
    }
    return cells;
}

// The remainder is dropped here. The text carries the count when it is above one, so a table row
// checks name and amount together.
std::string crafted(const std::string& grid_text) {
    return platform::stack_to_text(platform::craft_result(CraftQuery{"normal", 3, grid(grid_text)}).first.item);
}

// The cooking test uses the same pair, but with one full item name in grid, which does not pass
// through grid().
struct GridCase {
    const char* grid;
    const char* output;  // "" = no recipe matches
};

// Each row is a craft on its own. The diamond sword in the third column and the bronze one in the
// second show the same 1 × 3 pattern matched at two places. The rows without output matter as
// much: clay, stonebrick and sandstonebrick must not turn back, and three papyrus in a column are
// not the row that makes paper.
TEST_F(BaseCrafting, GridsGiveTheirOutputsWhereverTheyLieAndWithAnyGroupMember) {
    const GridCase cases[] = {
        {"- - - / - tree - / - - -", "default:wood 4"},
        {"jungletree", "default:junglewood 4"},
        {"- - - / - - - / - - junglewood", "default:stick 4"},
        {"wood", "default:stick 4"},
        // tools: group cells take any member, mixed; a pattern narrower than the grid may shift
        {"cobble desert_stone stonebrick / - stick - / - stick -", "default:pick_stone"},
        {"wood junglewood wood / - stick - / - stick -", "default:pick_wood"},
        {"- steel_ingot steel_ingot / - steel_ingot stick / - - stick", "default:axe_steel"},
        {"mese_crystal / stick / stick", "default:shovel_mese"},
        {"- - diamond / - - diamond / - - stick", "default:sword_diamond"},
        {"- bronze_ingot / - bronze_ingot / - stick", "default:sword_bronze"},
        {"desert_stonebrick stone / stone stick / - stick", "default:axe_stone"},
        {"cobble cobble cobble / - stick - / - - -", ""},
        // storage blocks and their pieces
        {"coal_lump coal_lump coal_lump / coal_lump coal_lump coal_lump / coal_lump coal_lump coal_lump",
         "default:coalblock"},
        {"- coalblock", "default:coal_lump 9"},
        {"mese_crystal mese_crystal mese_crystal / mese_crystal mese_crystal mese_crystal / "
         "mese_crystal mese_crystal mese_crystal",
         "default:mese"},
        {"mese", "default:mese_crystal 9"},
        {"snow snow snow / snow snow snow / snow snow snow", "default:snowblock"},
        {"snowblock", "default:snow 9"},
        {"obsidian", "default:obsidian_shard 9"},
        {"steelblock", "default:steel_ingot 9"},
        {"diamond diamond diamond / diamond diamond diamond / diamond diamond -", ""},
        // mese fragments, both ways (the way back is mesemoney's)
        {"mese_crystal", "default:mese_crystal_fragment 9"},
        {"mese_crystal_fragment mese_crystal_fragment mese_crystal_fragment / "
         "mese_crystal_fragment mese_crystal_fragment mese_crystal_fragment / "
         "mese_crystal_fragment mese_crystal_fragment mese_crystal_fragment",
         "default:mese_crystal"},
        // four into one, and the two that turn back
        {"- - - / - sandstone sandstone / - sandstone sandstone", "default:sandstonebrick"},
        {"sandstonebrick", ""},
        {"sand desert_sand / desert_sand sand", "default:sandstone"},
        {"sandstone", "default:sand 4"},
        {"stone stone / stone stone", "default:stonebrick"},
        {"stonebrick", ""},
        {"desert_stone desert_stone / desert_stone desert_stone", "default:desert_stonebrick"},
        {"clay_lump clay_lump / clay_lump clay_lump", "default:clay"},
        {"clay", ""},
        {"clay_brick clay_brick / clay_brick clay_brick", "default:brick"},
        {"brick", "default:clay_brick 4"},
        // single recipes
        {"stick stick stick / stick stick stick", "default:fence_wood 2"},
        {"junglewood wood junglewood / wood wood wood / - stick -", "default:sign_wall"},
        {"coal_lump / stick", "default:torch 4"},
        {"steel_ingot - steel_ingot / steel_ingot stick steel_ingot / steel_ingot - steel_ingot", "default:rail 15"},
        {"junglewood junglewood junglewood / junglewood - junglewood / wood wood wood", "default:chest"},
        {"wood wood wood / wood steel_ingot wood / wood wood wood", "default:chest_locked"},
        {"cobble stone desert_stone / stonebrick - desert_stonebrick / cobble cobble cobble", "default:furnace"},
        {"- - - / papyrus papyrus papyrus", "default:paper"},
        {"papyrus / papyrus / papyrus", ""},
        {"- paper / - paper / - paper", "default:book"},
        {"wood wood wood / book book book / junglewood junglewood junglewood", "default:bookshelf"},
        {"stick - stick / stick stick stick / stick - stick", "default:ladder"},
        // the shapeless bronze
        {"copper_ingot - - / - - - / - - steel_ingot", "default:bronze_ingot"},
        {"- steel_ingot copper_ingot", "default:bronze_ingot"},
        {"steel_ingot steel_ingot", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        EXPECT_EQ(crafted(c.grid), c.output);
    }
}

TEST_F(BaseCrafting, ACraftTakesOneItemFromEachUsedCell) {
    // The coal lands in cell 1 and the stick in cell 4; the grid text gives one item a cell, so
    // the coal is raised to five afterwards.
    auto cells = grid("- coal_lump / - stick");
    cells[1].count = 5;
    const auto [result, remainder] = platform::craft_result(CraftQuery{"normal", 3, cells});
    EXPECT_EQ(platform::stack_to_text(result.item), "default:torch 4");
    // ASSERT ends the test here on a wrong size, since the next lines index the list.
    ASSERT_EQ(remainder.items.size(), 9u);
    EXPECT_EQ(platform::stack_to_text(remainder.items[1]), "default:coal_lump 4");
    EXPECT_TRUE(remainder.items[4].empty());
}

// What is left of both tools is added up, with 2% of 65535 on top, and the sum is taken off 65535.
// For the axes 5535 + 535 + 1310.7 gives 58154.3, cut to 58154. The swords have 64535 + 63535
// left, more than one whole tool, so the wear stops at 0 instead of going negative. Tools of
// different names do not join.
TEST_F(BaseCrafting, TwoWornToolsOfOneNameJoinWithATwoPercentBonus) {
    struct Case {
        const char* first;
        int first_wear;
        const char* second;
        int second_wear;
        const char* output;
        int wear;
    };
    const Case cases[] = {
        // 65535 - 2 × (65535 - 40000) - 0.02 × 65535 = 13154.3
        {"default:pick_steel", 40000, "default:pick_steel", 40000, "default:pick_steel", 13154},
        {"default:axe_wood", 60000, "default:axe_wood", 65000, "default:axe_wood", 58154},
        {"default:sword_mese", 1000, "default:sword_mese", 2000, "default:sword_mese", 0},
        {"default:pick_steel", 40000, "default:pick_stone", 40000, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        std::vector<StackValue> cells(9);
        // Cells 0 and 7 do not touch, so the join cannot depend on the tools being neighbours.
        cells[0] = platform::make_stack(c.first);
        cells[0].wear = c.first_wear;
        cells[7] = platform::make_stack(c.second);
        cells[7].wear = c.second_wear;
        const StackValue tool = platform::craft_result(CraftQuery{"normal", 3, cells}).first.item;
        EXPECT_EQ(tool.name, c.output);
        // Without a result there is no tool to measure, so the wear given in that row is not
        // compared.
        if (!tool.empty()) {
            EXPECT_EQ(tool.count, 1);
            EXPECT_EQ(tool.wear, c.wear);
        }
    }
}

// The furnace tests in devices_test.cpp count on several of these times: leaves 1, apple 3, ladder
// 5 and coal lump 40. A change here shifts their run tables too.
TEST_F(BaseCrafting, FuelsBurnForTheirTimes) {
    struct Case {
        const char* item;
        double seconds;  // 0 = not a fuel
    };
    const Case cases[] = {
        {"default:tree", 30},          {"default:jungletree", 30},     {"default:wood", 7},
        {"default:junglewood", 7},     {"default:leaves", 1},          {"default:jungleleaves", 1},
        {"default:grass_1", 2},        {"default:grass_2", 0},         {"default:junglegrass", 2},
        {"default:coal_lump", 40},     {"default:coalblock", 370},     {"default:lava_source", 60},
        {"default:cactus", 15},        {"default:papyrus", 1},         {"default:bookshelf", 30},
        {"default:fence_wood", 15},    {"default:ladder", 5},          {"default:torch", 4},
        {"default:sign_wall", 10},     {"default:chest", 30},          {"default:chest_locked", 30},
        {"default:nyancat", 1},        {"default:nyancat_rainbow", 1}, {"default:sapling", 10},
        {"default:junglesapling", 10}, {"default:apple", 3},           {"default:stick", 0},
        {"default:cobble", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Whole seconds are exact in a double, so plain equality is enough.
        EXPECT_EQ(platform::craft_result(CraftQuery{"fuel", 1, {platform::make_stack(c.item)}}).first.time, c.seconds);
    }
    // One query burns one item: of five lumps four are left.
    const auto [fuel, left] =
        platform::craft_result(CraftQuery{"fuel", 1, {platform::make_stack("default:coal_lump 5")}});
    ASSERT_EQ(left.items.size(), 1u);
    EXPECT_EQ(platform::stack_to_text(left.items[0]), "default:coal_lump 4");
}

// The inputs are stacks of two, so that one must be left over: "default:sand 2" has to come back
// as "default:sand", which an emptied cell could not pass for.
TEST_F(BaseCrafting, CookingTurnsEachInputIntoItsOutputInTheDefaultTime) {
    const GridCase cases[] = {
        {"default:sand", "default:glass"},
        {"default:desert_sand", "default:glass"},
        {"default:obsidian_shard", "default:obsidian_glass"},
        {"default:cobble", "default:stone"},
        {"default:iron_lump", "default:steel_ingot"},
        {"default:copper_lump", "default:copper_ingot"},
        {"default:gold_lump", "default:gold_ingot"},
        {"default:clay_lump", "default:clay_brick"},
        {"default:stone", ""},
        {"default:coal_lump", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        const auto [result, left] =
            platform::craft_result(CraftQuery{"cooking", 1, {platform::make_stack(std::string(c.grid) + " 2")}});
        EXPECT_EQ(platform::stack_to_text(result.item), c.output);
        // For stone and the coal lump, which do not cook, the empty output is the whole check.
        if (result.item.empty()) continue;
        EXPECT_EQ(result.time, engine::default_cook_time);
        ASSERT_EQ(left.items.size(), 1u);
        EXPECT_EQ(platform::stack_to_text(left.items[0]), std::string(c.grid));
    }
}

// The image name is derived from the item name: "coal_lump" must give "default_coal_lump.png".
TEST_F(BaseCrafting, CraftItemsCarryTheirDescriptionsImagesAndGroups) {
    struct Case {
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"stick", "Stick"},
        {"paper", "Paper"},
        {"book", "Book"},
        {"coal_lump", "Coal Lump"},
        {"iron_lump", "Iron Lump"},
        {"copper_lump", "Copper Lump"},
        {"mese_crystal", "Mese Crystal"},
        {"gold_lump", "Gold Lump"},
        {"diamond", "Diamond"},
        {"clay_lump", "Clay Lump"},
        {"steel_ingot", "Steel Ingot"},
        {"copper_ingot", "Copper Ingot"},
        {"bronze_ingot", "Bronze Ingot"},
        {"gold_ingot", "Gold Ingot"},
        {"mese_crystal_fragment", "Mese Crystal Fragment"},
        {"clay_brick", "Clay Brick"},
        {"scorched_stuff", "Scorched Stuff"},
        {"obsidian_shard", "Obsidian Shard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ItemDef* def = platform::lookup_item_def(std::string("default:") + c.name);
        // ASSERT, since the pointer is dereferenced below; a missing item also leaves the rest of
        // the table unchecked.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->item_kind.text(), "craft");
        EXPECT_EQ(def->description, c.description);
        EXPECT_EQ(def->inventory_image.name, std::string("default_") + c.name + ".png");
        // The stick alone belongs to a group. A group on one of the others would let it into
        // recipes whose cells ask for that group.
        EXPECT_EQ(def->groups.all().size(), std::string(c.name) == "stick" ? 1u : 0u);
    }
    EXPECT_EQ(platform::item_group_rating("default:stick", "stick"), 1);
}

}  // namespace
