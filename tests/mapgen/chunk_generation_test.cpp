/*
 * Runs the map generator inside real test servers and checks what ends up in the map. Asking for
 * one block makes its whole chunk of 80 nodes a side: terrain, then ores, then the registered
 * passes, and light last. Passes are registered while the terrain module loads and run later, when
 * a chunk is first needed. The locals they capture are therefore declared before the server, so
 * that they outlive it. Later tests cover how generator roles are resolved, when the generator
 * starts, and that stored chunks are loaded and not made again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/mapgen/generator_inputs.hpp"
#include "engine/mapgen/terrain.hpp"
#include "platform/hooks.hpp"
#include "platform/voxel_world.hpp"
#include "tests/mapgen/chunk_fixture.hpp"
#include "tests/storage/sqlite_file.hpp"

namespace {

using namespace chunk_test;
using engine::mapgen::ChunkArea;
using platform::Position;

using Settings = std::vector<std::pair<std::string, std::string>>;

// Builds a settings list with one entry, which fixes the seed of a new world.
Settings seed_setting(const std::string& seed) { return {{"fixed_map_seed", seed}}; }

TEST(ChunkGeneration, SameSeedGivesTheSameChunkAndAnotherSeedAnother) {
    const ChunkArea area = chunk_at(0, 0, 0);
    std::vector<std::uint64_t> hashes;
    // The repeated "42" checks that the result can be reproduced, and "43" that the seed has any
    // effect. Each round uses a fresh directory, so nothing stored by an earlier one can be
    // loaded.
    for (const char* seed : {"42", "42", "43"}) {
        CallbackCount callbacks;
        frostvale_test::TestServer t({terrain_module(callbacks)}, frostvale_test::fresh_world_dir(),
                                     seed_setting(seed));
        t.server().map().emerge_block(first_block(area));
        // chunk_hash adds a fixed marker for a missing block, so chunks that failed to load would
        // have equal hashes. This stops the test before that can pass for sameness.
        ASSERT_TRUE(chunk_loaded(t.server().map(), area));
        hashes.push_back(chunk_hash(t.server(), area));
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], hashes[2]);
}

TEST(ChunkGeneration, OneBlockLoadsItsWholeChunkAsTheTerrainAndOresMakeIt) {
    CallbackCount callbacks;
    frostvale_test::TestServer t({terrain_module(callbacks)}, frostvale_test::fresh_world_dir(), seed_setting("7"));
    engine::Server& server = t.server();
    engine::Map& map = server.map();
    const ChunkArea area = chunk_at(100, -20, -100);  // spans the surface: every layer kind
    // Asks for a block from the middle of the chunk's list of 125, so the chunk must load whole
    // whichever member is wanted.
    map.emerge_block(engine::mapgen::chunk_blocks(area)[62]);

    const auto inputs = engine::mapgen::resolve_generator_inputs(server.registry());
    std::vector<platform::ContentId> content;
    std::vector<std::uint8_t> param2;
    // Takes the seed the world really uses, not the text from the settings, so that the direct
    // calls below get the same input as the server.
    const std::uint64_t seed = server.world_state().seed;
    engine::mapgen::generate_terrain(seed, area, inputs.roles, content, param2);
    // Ores come after terrain because they replace nodes already placed: coal goes only where
    // base:stone lies. The scatter is seeded per chunk, from the world seed and the chunk's lowest
    // corner.
    engine::mapgen::scatter_ores(engine::mapgen::chunk_seed(seed, area.min()), area, inputs.ores, content, param2);

    // Counting differences gives one number to report where a check per node could fail 512000
    // times.
    std::size_t differing = 0;
    for (int z = area.min().z; z <= area.max().z; ++z)
        for (int y = area.min().y; y <= area.max().y; ++y)
            for (int x = area.min().x; x <= area.max().x; ++x)
                differing += map.content_at({x, y, z}) != content[area.index(x, y, z)];
    EXPECT_EQ(differing, 0u);
    // These counts keep the comparison meaningful: two chunks of nothing but air would also agree.
    EXPECT_GT(count_in_chunk(map, area, server.registry().content_id("base:stone")), 0u);
    EXPECT_GT(count_in_chunk(map, area, server.registry().content_id("base:stone_with_coal")), 0u);
    EXPECT_GT(count_in_chunk(map, area, engine::content_air), 0u);
    EXPECT_EQ(callbacks.created, 0);

    // The chunk spans x 48..127, so x 128 belongs to the next one, which must not have been loaded
    // along with it.
    const auto past_edge = area.max().x + 1;
    EXPECT_EQ(map.content_at({past_edge, area.min().y, area.min().z}), engine::content_ignore);
}

TEST(ChunkGeneration, RolesComeFromAliasesThenBaseNamesElseAir) {
    frostvale_test::TestServer t;
    engine::Registry& registry = t.server().registry();
    platform::define_node("mine:stone", {});
    platform::define_alias("mapgen_stone", "mine:stone");
    platform::define_node("default:dirt", {});
    platform::define_alias("mapgen_dirt", "nobody:dirt");  // names no node: the base node stands in
    // Sand has no alias and falls back to its default: name. Gravel gets neither an alias nor a
    // base node and so becomes air.
    platform::define_node("default:sand", {});

    platform::OreDef good;
    good.ore = "default:sand";
    // Names the host node through the alias; the resolved ore must refer to its target,
    // mine:stone.
    good.wherein = "mapgen_stone";
    platform::OreDef undefined_ore = good;
    undefined_ore.ore = "nobody:ore";
    platform::OreDef no_cluster = good;
    no_cluster.cluster_size = 0;
    // Of the three ores only the first can be placed. An unknown ore node or a cluster size of 0
    // makes the resolver leave the entry out, and the other ores are unaffected.
    for (const auto& ore : {good, undefined_ore, no_cluster}) platform::define_ore(ore);

    const auto inputs = engine::mapgen::resolve_generator_inputs(registry);
    struct Case {
        const char* role;
        platform::ContentId got;
        std::string expected;
    };
    for (const Case& c :
         {Case{"stone", inputs.roles.stone, "mine:stone"}, Case{"dirt", inputs.roles.dirt, "default:dirt"},
          Case{"sand", inputs.roles.sand, "default:sand"}, Case{"gravel", inputs.roles.gravel, "air"}})
        EXPECT_EQ(registry.content_name(c.got), c.expected) << c.role;

    ASSERT_EQ(inputs.ores.size(), 1u);
    EXPECT_EQ(registry.content_name(inputs.ores[0].ore), "default:sand");
    EXPECT_EQ(registry.content_name(inputs.ores[0].wherein), "mine:stone");
    EXPECT_FALSE(registry.find_content_id("nobody:ore"));  // never interned
}

// Records the chunk passes' calls.
struct PassLog {
    struct Call {
        std::string pass;
        Position min, max;
        std::uint64_t seed;
    };
    // One entry per pass run, with the arguments it was given.
    std::vector<Call> calls;
    // Plain labels in the order things happened, for tests where only the sequence matters.
    std::vector<std::string> events;
};

TEST(ChunkGeneration, PassesRunInOrderOnTheLoadedChunkWithItsCornersAndSeed) {
    CallbackCount callbacks;
    PassLog log;
    std::optional<std::string> read_at_max;
    // Handed to terrain_module as its last step, so the base: nodes are defined before these
    // passes are registered.
    const auto passes = [&] {
        platform::on_chunk_generated([&](const Position& min, const Position& max, std::uint64_t seed) {
            log.calls.push_back({"first", min, max, seed});
            // Reads the far corner from inside the pass. Any name but "ignore" proves that the
            // chunk was already in the map when the pass ran.
            read_at_max = platform::read_node(max).name;
            platform::write_node(min, {"base:clay"});
            platform::write_node({max.x + 1, max.y, max.z}, {"base:clay"});  // unloaded: ignored
        });
        // Fails on purpose between two working passes. The error must be logged and the third pass
        // must still run, so two calls are recorded, not one.
        platform::on_chunk_generated(
            [](const Position&, const Position&, std::uint64_t) { throw std::runtime_error("broken pass"); });
        platform::on_chunk_generated([&](const Position& min, const Position& max, std::uint64_t seed) {
            log.calls.push_back({"third", min, max, seed});
        });
    };
    frostvale_test::TestServer t({terrain_module(callbacks, passes)}, frostvale_test::fresh_world_dir(),
                                 seed_setting("99"));
    engine::Map& map = t.server().map();
    const ChunkArea area = chunk_at(0, 0, 0);
    // Nodes 0..20 touch two blocks on each axis, eight in all, and they all lie in the chunk
    // -32..47.
    map.emerge_area({0, 0, 0}, {20, 20, 20});  // several blocks of one chunk: one generation

    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].pass, "first");
    EXPECT_EQ(log.calls[1].pass, "third");
    for (const auto& call : log.calls) {
        EXPECT_EQ(call.min, (Position{-32, -32, -32}));
        EXPECT_EQ(call.max, (Position{47, 47, 47}));
        // Passes get a seed of their own chunk, derived from the world seed and the lowest corner,
        // so neighbouring chunks differ.
        EXPECT_EQ(call.seed, engine::mapgen::chunk_seed(t.server().world_state().seed, area.min()));
    }
    EXPECT_TRUE(read_at_max && *read_at_max != "ignore");
    EXPECT_EQ(platform::read_node({-32, -32, -32}).name, "base:clay");
    EXPECT_EQ(platform::read_node({48, 47, 47}).name, "ignore");
    EXPECT_TRUE(t.server().log().contains("error", "broken pass"));

    map.emerge_block(first_block(chunk_at(48, 0, 0)));  // the next chunk along x
    // Four calls for two chunks: the pass that threw earlier did not stop the others from running
    // on the next chunk.
    ASSERT_EQ(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[2].min, (Position{48, -32, -32}));
    EXPECT_NE(log.calls[2].seed, log.calls[0].seed);
    EXPECT_EQ(t.server().chunk_generator().chunks_generated(), 2u);
}

TEST(ChunkGeneration, BufferPassesSeeEarlierPassesAndTheChunkIsLitOnceAfterEveryPass) {
    CallbackCount callbacks;
    std::vector<std::string> seen;
    // Stays null while the server is being built, because the passes are registered during that
    // time. It is set before the first chunk is asked for, which is when a pass first dereferences
    // it.
    engine::Server* server = nullptr;
    const auto passes = [&] {
        platform::on_chunk_generated(
            [](const Position& min, const Position&, std::uint64_t) { platform::write_node(min, {"base:clay"}); });
        // Works on a buffer that already holds the chunk, including what the plain pass before it
        // wrote. The pass stages its ids and never commits; the roof read from the map at the end
        // shows that the generator does so.
        platform::on_chunk_generated_in_buffer(
            [&](platform::VoxelBuffer& chunk, const Position& min, const Position& max, std::uint64_t) {
                seen.push_back(chunk.min_edge == min && chunk.max_edge == max ? "whole chunk" : "other box");
                const auto area = platform::make_voxel_area(chunk.min_edge, chunk.max_edge);
                auto ids = platform::get_content_ids(chunk);
                seen.push_back(platform::content_name(ids[area.index(-32, -32, -32)]));
                // No light yet: the chunk is lit after the passes.
                seen.push_back(std::to_string(engine::last_light_stats(*server).blocks));
                const auto stone = platform::node_content_id("base:stone");
                for (int z = -32; z <= 47; ++z)
                    for (int x = -32; x <= 47; ++x) ids[area.index(x, 47, z)] = stone;  // a roof
                platform::set_content_ids(chunk, std::move(ids));
            });
        platform::on_chunk_generated_in_buffer(
            [&](platform::VoxelBuffer& chunk, const Position&, const Position&, std::uint64_t) {
                const auto area = platform::make_voxel_area(chunk.min_edge, chunk.max_edge);
                // The roof staged by the previous buffer pass must be visible here, although that
                // pass made no commit.
                seen.push_back(platform::content_name(platform::get_content_ids(chunk)[area.index(0, 47, 0)]));
            });
    };
    frostvale_test::TestServer t({terrain_module(callbacks, passes)}, frostvale_test::fresh_world_dir(),
                                 seed_setting("99"));
    server = &t.server();
    t.server().map().emerge_block(first_block(chunk_at(0, 0, 0)));

    EXPECT_EQ(seen, (std::vector<std::string>{"whole chunk", "base:clay", "0", "base:stone"}));
    EXPECT_EQ(platform::read_node({5, 47, 5}).name, "base:stone");
    // 80 nodes a side are 5 blocks, so the whole chunk is 5 * 5 * 5 = 125 blocks.
    EXPECT_EQ(engine::last_light_stats(t.server()).blocks, 125u) << "the chunk lit once, whole";
    EXPECT_EQ(platform::node_light({5, 46, 5}, 0.5), 0) << "under the roof, with nothing loaded around";
    // y 48 is in the chunk above, which is not loaded. Unknown light is reported as no value, not
    // as 0.
    EXPECT_EQ(platform::node_light({5, 48, 5}, 0.5), std::nullopt);
}

TEST(ChunkGeneration, MapGeneratorStartsOnceBeforeTheFirstChunkWithTheSettingsName) {
    struct Case {
        Settings settings;
        std::string name;
    };
    // Without a setting the name falls back to "v6"; otherwise mg_name is passed on as given.
    for (const Case& c : {Case{{}, "v6"}, Case{{{"mg_name", "indev"}}, "indev"}}) {
        CallbackCount callbacks;
        PassLog log;
        const auto start_hook = [&] {
            platform::on_mapgen_init([&](const platform::MapGeneratorParams& params) {
                log.events.push_back("start " + params.mgname.value_or("?"));
                // A pass registered here runs on every chunk, after those registered at load.
                platform::on_chunk_generated(
                    [&](const Position&, const Position&, std::uint64_t) { log.events.push_back("late pass"); });
            });
            platform::on_chunk_generated(
                [&](const Position&, const Position&, std::uint64_t) { log.events.push_back("pass"); });
        };
        frostvale_test::TestServer t({terrain_module(callbacks, start_hook)}, frostvale_test::fresh_world_dir(),
                                     c.settings);
        // Building the server alone must not start the generator; the first chunk does that.
        EXPECT_TRUE(log.events.empty());
        t.server().map().emerge_block(first_block(chunk_at(0, 0, 0)));
        // y 80 falls in the chunk 48..127, so this is a second generation and not a reload of the
        // first.
        t.server().map().emerge_block(first_block(chunk_at(0, 80, 0)));
        t.server().step(0.1);
        // A second start would show up twice over: as another "start" entry and as an extra "late
        // pass" per chunk, since the hook registers one each time it runs. The server step adds
        // nothing.
        EXPECT_EQ(log.events, (std::vector<std::string>{"start " + c.name, "pass", "late pass", "pass", "late pass"}));
    }
}

TEST(ChunkGeneration, StoredChunksAreNeverGeneratedAgain) {
    CallbackCount callbacks;
    int passes = 0;
    const auto counting_pass = [&] {
        platform::on_chunk_generated([&](const Position&, const Position&, std::uint64_t) { ++passes; });
    };
    frostvale_test::TestServer t({terrain_module(callbacks, counting_pass)});
    const ChunkArea area = chunk_at(0, 0, 0);
    // y 40 lies outside the area asked for below but inside the same chunk, so it is loaded and
    // can be written.
    const Position changed{5, 40, 5};
    t.server().map().emerge_area({0, 0, 0}, {15, 15, 15});
    platform::write_node(changed, {"base:clay"});
    ASSERT_EQ(passes, 1);

    const engine::BlockPos lost{2, -1, 2};  // untouched terrain of the same chunk
    // Taken after the clay was written, so the later comparison covers the edit as well as the
    // terrain.
    const std::uint64_t before = chunk_hash(t.server(), area);
    // The first restart gets the chunk into map.sqlite, where one block's row can be deleted. The
    // second one starts a server on the altered file, with nothing of the old chunk in memory. The
    // inner scope closes the file before that.
    t.restart({terrain_module(callbacks, counting_pass)});
    {
        frostvale_test::SqliteFile file(t.dir() / "map.sqlite");
        file.run("DELETE FROM blocks WHERE pos = " + std::to_string(engine::block_key(lost)));
    }
    t.restart({terrain_module(callbacks, counting_pass)});

    t.server().map().emerge_block(lost);  // the chunk's blocks load, the lost one is made again
    EXPECT_EQ(platform::read_node(changed).name, "base:clay");
    EXPECT_TRUE(chunk_loaded(t.server().map(), area));
    // The lost block is rebuilt from terrain and ores alone. It matches because the seed is kept
    // with the world over restarts and the counting pass never changed a node.
    EXPECT_EQ(chunk_hash(t.server(), area), before);
    // The counter outlives the restarts, so it would reach 2 if rebuilding one block ran the
    // passes again over the player-changed chunk.
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(t.server().chunk_generator().chunks_generated(), 0u);
}

}  // namespace
