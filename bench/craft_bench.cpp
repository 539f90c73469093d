// Craft queries against a recipe set the size of the game's: a full crafting grid, a cooking
// and a fuel lookup as a furnace asks them each second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/server.hpp"
#include "platform/content_registry.hpp"
#include "platform/item_behaviour.hpp"

namespace {

// Times platform::craft_result against 601 recipes: a pick, a block, a cooking and a fuel rule for
// each of 150 materials, and one fuel rule for a group. Each benchmark fills a CraftQuery and
// hands it to run_query, which builds a CraftWorld before its timed loop. The platform calls take
// no server argument, so the ServerScope has to be alive while recipes are defined and queried;
// declared after the server, it is made second and destroyed first.
struct CraftWorld {
    CraftWorld() : server(config()), scope(server) {
        platform::NodeDef wood;
        wood.groups = {{"wood", 1}};
        platform::define_node("default:wood", wood);
        platform::ItemDef stick;
        stick.groups = {{"stick", 1}};
        platform::define_craft_item("default:stick", stick);
        platform::define_craft_item("default:coal_lump", {});
        // Shaped recipes over many distinct materials, plus cooking and fuel rules.
        for (int i = 0; i < 150; ++i) {
            const auto m = "bench:material_" + std::to_string(i);
            platform::define_craft_item(m, {});
            platform::CraftRecipe pick;
            pick.output = "bench:pick_" + std::to_string(i);
            // Three of the material on top and a stick below the middle one, twice; an empty
            // string is an empty cell.
            pick.recipe = {{m, m, m}, {"", "group:stick", ""}, {"", "group:stick", ""}};
            platform::define_craft_recipe(pick);
            platform::CraftRecipe block;
            block.output = "bench:block_" + std::to_string(i);
            block.recipe = {{m, m, m}, {m, m, m}, {m, m, m}};
            platform::define_craft_recipe(block);
            platform::CraftRecipe cook;
            cook.kind = "cooking";
            cook.output = "bench:cooked_" + std::to_string(i);
            cook.items = {m};
            platform::define_craft_recipe(cook);
            platform::CraftRecipe burn;
            burn.kind = "fuel";
            burn.items = {"bench:fuel_" + std::to_string(i)};
            burn.burn_time = 10;
            platform::define_craft_recipe(burn);
        }
        platform::CraftRecipe wood_fuel;
        wood_fuel.kind = "fuel";
        // Matches through the group that default:wood was given above, not through an item name.
        wood_fuel.items = {"group:wood"};
        wood_fuel.burn_time = 7;
        platform::define_craft_recipe(wood_fuel);
    }
    static engine::ServerConfig config() {
        engine::ServerConfig c;
        c.world_dir = std::filesystem::temp_directory_path() / "frostvale-bench-craft";
        c.storage = false;
        return c;
    }
    engine::Server server;
    engine::ServerScope scope;
};

platform::StackValue stack(const char* name, int count) {
    platform::StackValue s;
    s.name = name;
    s.count = count;
    return s;
}

void run_query(benchmark::State& state, const platform::CraftQuery& query) {
    // Built outside the loop, so defining the recipes is not timed.
    CraftWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(platform::craft_result(query));
}

void BM_CraftGridShaped(benchmark::State& state) {
    platform::CraftQuery q;
    const auto m = stack("bench:material_120", 5), s = stack("default:stick", 5);
    // Reads as rows of three and fits the pick recipe of material 120; the sticks match through
    // group:stick.
    q.items = {m, m, m, {}, s, {}, {}, s, {}};
    run_query(state, q);
}

void BM_CraftGridNoMatch(benchmark::State& state) {
    platform::CraftQuery q;
    const auto m = stack("bench:material_120", 5);
    // The material fills the corners and the centre only. The pick needs a full top row and the
    // block all nine cells, so neither fits.
    q.items = {m, {}, m, {}, m, {}, m, {}, m};
    run_query(state, q);
}

void BM_CookingLookup(benchmark::State& state) {
    platform::CraftQuery q;
    // A single slot; material 99 has its own cooking rule, with bench:cooked_99 as output.
    q.method = "cooking";
    q.width = 1;
    q.items = {stack("bench:material_99", 10)};
    run_query(state, q);
}

void BM_FuelByGroup(benchmark::State& state) {
    platform::CraftQuery q;
    q.method = "fuel";
    q.width = 1;
    // No fuel rule names default:wood, so the answer has to come from the group:wood rule, which
    // is defined after the 150 rules for named items.
    q.items = {stack("default:wood", 10)};
    run_query(state, q);
}

BENCHMARK(BM_CraftGridShaped);
BENCHMARK(BM_CraftGridNoMatch);
BENCHMARK(BM_CookingLookup);
BENCHMARK(BM_FuelByGroup);

}  // namespace

BENCHMARK_MAIN();
