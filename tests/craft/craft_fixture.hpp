/*
 * Sets up a test server with items, groups and recipes, and turns craft questions and answers into
 * plain text that tests can compare. ask parses item texts into stacks, sends a query through the
 * platform's craft_result and formats the answer back. The recipe makers register nothing; the
 * caller hands their result to define_craft_recipe. Queries and definitions reach the server
 * without naming it, so a TestServer must exist first, which CraftSystemTest takes care of.
 */
#pragma once
// A server with a small set of items and recipes shaped like the game's, and short ways to ask
// the craft system.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/itemstring.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"
#include "tests/support/test_server.hpp"

namespace frostvale_test {

// Stacks written as ItemStrings; "" is an empty slot. Names are kept as written.
inline std::vector<platform::StackValue> stacks(const std::vector<std::string>& texts) {
    std::vector<platform::StackValue> out;
    // Text that does not parse also becomes an empty stack, so a malformed item in a test looks
    // like an empty slot.
    for (const auto& text : texts) out.push_back(engine::parse_itemstring(text).value_or(platform::StackValue{}));
    return out;
}

inline std::vector<std::string> texts(const std::vector<platform::StackValue>& list) {
    std::vector<std::string> out;
    for (const auto& stack : list) out.push_back(engine::format_itemstring(stack));
    return out;
}

// An answer in text form. remainder has one entry for each input slot, followed by replacements
// that found no free slot.
struct Crafted {
    std::string item;
    double time = 0;
    std::vector<std::string> remainder;
};

// For a grid, width is the number of columns and items lists the cells row by row.
inline Crafted ask(platform::CraftMethod method, int width, const std::vector<std::string>& items) {
    platform::CraftQuery query;
    query.method = method;
    query.width = width;
    query.items = stacks(items);
    const auto [result, remainder] = platform::craft_result(query);
    return {engine::format_itemstring(result.item), result.time, texts(remainder.items)};
}

// The list is passed on without padding, so tests may also give fewer than nine cells.
inline Crafted ask_grid(const std::vector<std::string>& nine) { return ask("normal", 3, nine); }

inline platform::CraftRecipe shaped(std::string output, std::vector<std::vector<std::string>> rows) {
    platform::CraftRecipe r;
    r.output = std::move(output);
    r.recipe = std::move(rows);
    return r;
}

inline platform::CraftRecipe shapeless(std::string output, std::vector<std::string> items) {
    platform::CraftRecipe r;
    r.kind = "shapeless";
    r.output = std::move(output);
    r.items = std::move(items);
    return r;
}

// Without a time, cook_time stays unset and the craft system picks the time itself; the cooking
// test expects 3.
inline platform::CraftRecipe cooking(std::string output, std::string input, std::optional<double> time = {}) {
    platform::CraftRecipe r;
    r.kind = "cooking";
    r.output = std::move(output);
    r.items = {std::move(input)};
    r.cook_time = time;
    return r;
}

// No output is set, since a fuel answers with its burn time. Each replacement pairs the input used
// with what it leaves behind.
inline platform::CraftRecipe fuel(std::string input, double burn_time,
                                  std::vector<std::pair<std::string, std::string>> replacements = {}) {
    platform::CraftRecipe r;
    r.kind = "fuel";
    r.items = {std::move(input)};
    r.burn_time = burn_time;
    r.replacements = std::move(replacements);
    return r;
}

class CraftSystemTest : public ::testing::Test {
protected:
    // t is built before this body runs, so the definitions below go into its content. GoogleTest
    // makes a new fixture object for each test, so recipes added by one test are gone for the
    // next.
    CraftSystemTest() {
        const auto item = [](const char* name, platform::GroupRatings groups = {}, int max_stack = 99) {
            platform::ItemDef def;
            def.groups = std::move(groups);
            def.max_stack = max_stack;
            platform::define_craft_item(name, def);
        };
        const auto node = [](const char* name, platform::GroupRatings groups = {}) {
            platform::NodeDef def;
            def.groups = std::move(groups);
            platform::define_node(name, def);
        };
        for (const auto* name : {"default:pick_steel", "default:pick_stone", "default:axe_wood"})
            platform::define_tool(name, {});
        item("default:stick", {{"stick", 1}});
        for (const auto* name : {"default:coal_lump", "default:steel_ingot", "default:copper_ingot",
                                 "default:bronze_ingot", "default:iron_lump"})
            item(name);
        item("bucket:bucket_lava", {}, 1);
        item("bucket:bucket_water", {}, 1);
        item("bucket:bucket_empty");
        node("default:wood", {{"wood", 1}});
        // A second wood, as cobble is a second stone below, lets tests tell a recipe that names an
        // item from one that takes the group.
        node("default:junglewood", {{"wood", 1}});
        node("default:stone", {{"stone", 1}});
        node("default:cobble", {{"stone", 1}});
        node("default:sand", {{"sand", 1}});
        for (const auto* name : {"default:glass", "default:stonebrick", "default:torch", "default:snow", "default:ice",
                                 "snow:snow_cobble"})
            node(name);

        platform::define_craft_recipe(shaped("default:torch 4", {{"default:coal_lump"}, {"group:stick"}}));
        platform::define_craft_recipe(
            shaped("default:stonebrick", {{"default:stone", "default:stone"}, {"default:stone", "default:stone"}}));
        platform::define_craft_recipe(shaped(
            "default:axe_wood", {{"group:wood", "group:wood"}, {"group:wood", "group:stick"}, {"", "group:stick"}}));
        platform::define_craft_recipe(
            shaped("default:pick_stone",
                   {{"group:stone", "group:stone", "group:stone"}, {"", "group:stick", ""}, {"", "group:stick", ""}}));
        platform::define_craft_recipe(shaped("default:stick 4", {{"group:wood"}}));
        platform::define_craft_recipe(
            shapeless("default:bronze_ingot", {"default:steel_ingot", "default:copper_ingot"}));
        // These two differ in the number of snow cells: two snow and an ice give two cobbles, one
        // snow and an ice give one. A match has to account for every stack in the grid.
        platform::define_craft_recipe(shapeless("snow:snow_cobble 2", {"default:snow", "default:snow", "default:ice"}));
        platform::define_craft_recipe(shapeless("snow:snow_cobble", {"default:snow", "default:ice"}));
        platform::CraftRecipe repair;
        // Names no tools and no output; the result is worked out from the two tools in the grid.
        // The negative value takes 2% of 65535, about 1311, off the wear.
        repair.kind = "toolrepair";
        repair.additional_wear = -0.02;
        platform::define_craft_recipe(repair);
        platform::define_craft_recipe(cooking("default:glass", "group:sand"));
        platform::define_craft_recipe(cooking("default:steel_ingot", "default:iron_lump", 10));
        platform::define_craft_recipe(fuel("group:wood", 7));
        platform::define_craft_recipe(fuel("default:coal_lump", 40));
        platform::define_craft_recipe(fuel("bucket:bucket_lava", 60, {{"bucket:bucket_lava", "bucket:bucket_empty"}}));
    }

    TestServer t;
};

}  // namespace frostvale_test
