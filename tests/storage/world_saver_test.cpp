/*
 * Checks that the running world, its blocks, players, clock and seed, is carried through the store
 * by saves and restarts, and that a save that fails or a value that cannot be read leaves the
 * stored bytes alone. Tests change the live map and records, start a new server on the same
 * directory, then load blocks and players explicitly before comparing. Where a stored value has to
 * be damaged or seen raw, a separate SQLite connection does it on the same map.sqlite.
 */
#include "engine/world/world_saver.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "tests/storage/sqlite_file.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/test_server.hpp"

using engine::BlockPos;
using engine::NodePos;
using frostvale_test::SqliteFile;
using frostvale_test::TestServer;

namespace {

const NodePos chest_pos{3, 4, 5};
const BlockPos chest_block{0, 0, 0};
const BlockPos next_block{1, 0, 0};

// Places a node in a fresh block of the running server's map.
void place(engine::Server& server, const NodePos& pos, const std::string& name, std::uint8_t param2 = 0) {
    engine::Map& map = server.map();
    // A block is created only when none is in memory, so a stored block must be loaded first if
    // the change is to land in it. The assertion below ends this helper alone, not the calling
    // test.
    if (!map.block(engine::block_containing(pos))) map.create_block(engine::block_containing(pos));
    ASSERT_TRUE(map.set_cell(pos, {server.registry().content_id(name), 0, param2}));
}

std::string node_name(engine::Server& server, const NodePos& pos) {
    return server.registry().content_name(server.map().content_at(pos));
}

std::filesystem::path map_file(const TestServer& t) { return t.dir() / "map.sqlite"; }

}  // namespace

TEST(WorldSaver, RestartKeepsBlocksPlayersAndClock) {
    TestServer t;
    const platform::StackValue torches{"default:torch", 5, 0, "lit \"twice\"\n"};
    {
        engine::Server& s = t.server();
        place(s, chest_pos, "default:chest", 3);
        engine::NodeMetaData* meta = s.map().meta(chest_pos, true);
        ASSERT_NE(meta, nullptr);
        meta->fields["infotext"] = "Chest";
        // The empty first slot puts the torches at index 1, so the read after the restart also
        // checks that slot positions are kept.
        meta->lists["main"] = {{}, torches};
        s.map().set_timer(chest_pos, {2.5, 0.5});
        // The fields and lists were changed through the pointer, behind the map's back, so the
        // block is marked as changed by hand for the save.
        s.map().mark_dirty(chest_pos);

        engine::PlayerRecord& ann = s.objects().create_player("Ann");
        ann.inventory["main"][0] = torches;
        ann.hp = 7;
        ann.breath = 4;
        ann.position = {1.5, 2, -3.25};
        ann.privileges = {"fly", "interact"};

        s.world_state().game_time = 1234.5;
        // One third has no exact decimal form, so the exact comparison after the restart fails if
        // storing rounds it.
        s.world_state().time_of_day = 1.0 / 3;
    }
    const engine::WorldState before = t.server().world_state();
    t.restart();
    engine::Server& s = t.server();

    ASSERT_NE(s.map().load_block(chest_block), nullptr);
    EXPECT_EQ(node_name(s, chest_pos), "default:chest");
    EXPECT_EQ(s.map().cell(chest_pos)->param2, 3);
    const engine::NodeMetaData* meta = s.map().meta(chest_pos, false);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->fields.at("infotext"), "Chest");
    EXPECT_EQ(meta->lists.at("main").at(1), torches);
    const engine::NodeTimer* timer = s.map().timer(chest_pos);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timeout, 2.5);
    EXPECT_EQ(timer->elapsed, 0.5);

    engine::PlayerRecord& ann = s.objects().create_player("Ann");
    // The record is made fresh and filled from storage by load_player, which returns false for
    // Bob, who was never saved.
    ASSERT_TRUE(engine::load_player(s, ann));
    EXPECT_EQ(ann.inventory.at("main").at(0), torches);
    EXPECT_EQ(ann.hp, 7);
    EXPECT_EQ(ann.breath, 4);
    EXPECT_EQ(ann.position.z, -3.25);
    EXPECT_EQ(ann.privileges, (platform::PrivilegeSet{"fly", "interact"}));
    engine::PlayerRecord& bob = s.objects().create_player("Bob");
    EXPECT_FALSE(engine::load_player(s, bob));

    EXPECT_EQ(s.world_state().seed, before.seed);
    EXPECT_EQ(s.world_state().game_time, 1234.5);
    EXPECT_EQ(s.world_state().time_of_day, 1.0 / 3);
}

TEST(WorldSaver, AFailedSaveSaysSoAndKeepsTheStoredWorld) {
    const auto dir = frostvale_test::fresh_world_dir();
    {
        TestServer t({}, dir);
        t.keep_dir();
        place(t.server(), chest_pos, "default:chest");
        ASSERT_TRUE(t.server().save());
        place(t.server(), chest_pos, "default:stone");
        // From here to the end of the scope writes to files fail. The limit is lifted before the
        // server is dropped, so the chest found later also shows that dropping it does not write
        // the stone.
        frostvale_test::NoRoomOnDisk full;
        EXPECT_FALSE(t.server().save());
        EXPECT_FALSE(t.server().shutdown()) << "the final save failed too";
    }
    TestServer reopened({}, dir);
    ASSERT_TRUE(reopened.server().map().load_block(chest_block));
    EXPECT_EQ(node_name(reopened.server(), chest_pos), "default:chest");
}

TEST(WorldSaver, ASecondServerOnTheWorldIsRefusedWhileTheFirstRuns) {
    TestServer first;
    engine::ServerConfig config;
    config.world_dir = first.dir();
    try {
        engine::Server second(std::move(config));
        ADD_FAILURE() << "a second server opened the world";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the world is open in another program");
    }
    first.restart();  // the lock goes with the server that held it
}

TEST(WorldSaver, ChangedBlocksWrittenPeriodicallySurviveACrash) {
    const auto dir = frostvale_test::fresh_world_dir();
    {
        TestServer t({}, dir);
        t.keep_dir();
        place(t.server(), chest_pos, "default:stone");
        engine::save_changed_blocks(t.server());
        EXPECT_TRUE(t.server().map().dirty_blocks().empty());
    }  // dropped without a save, as after a crash
    TestServer t({}, dir);
    ASSERT_NE(t.server().map().load_block(chest_block), nullptr);
    EXPECT_EQ(node_name(t.server(), chest_pos), "default:stone");
}

// A stored block that cannot be decoded reads as "ignore", is reported, is not generated
// anew, and keeps its stored bytes through later saves.
TEST(WorldSaver, CorruptBlockIsReportedAndKept) {
    TestServer t;
    place(t.server(), chest_pos, "default:stone");
    place(t.server(), engine::block_origin(next_block), "default:stone");
    t.restart();
    // The explicit length carries the zero byte inside the text: 31 characters are written out,
    // and the literal's own terminator is the 32nd.
    const std::string garbage("\x07garbage\x00\xff that no reader takes", 32);
    // Done after the restart, when the new server has not loaded the block, so the load below
    // meets the altered bytes and not a copy in memory.
    SqliteFile(map_file(t)).set_block_data(engine::block_key(chest_block), garbage);

    engine::Server& s = t.server();
    EXPECT_EQ(s.map().load_block(chest_block), nullptr);
    EXPECT_EQ(s.map().emerge_block(chest_block), nullptr);
    EXPECT_EQ(s.map().content_at(chest_pos), engine::content_ignore);
    // Refusing the change matters: an accepted one would make the block dirty, and the next save
    // could replace the stored bytes.
    EXPECT_FALSE(s.map().set_cell(chest_pos, {s.registry().content_id("default:dirt"), 0, 0}));
    EXPECT_TRUE(s.log().contains("error", "cannot be read"));

    ASSERT_NE(s.map().load_block(next_block), nullptr);
    // Changing a readable neighbour gives the next save something to write, so the kept garbage is
    // not just the result of a save that did nothing.
    place(s, engine::block_origin(next_block), "default:dirt");
    t.restart();
    EXPECT_EQ(SqliteFile(map_file(t)).block_data(engine::block_key(chest_block)), garbage);
    ASSERT_NE(t.server().map().load_block(next_block), nullptr);
    EXPECT_EQ(node_name(t.server(), engine::block_origin(next_block)), "default:dirt");
}

TEST(WorldSaver, NewWorldTakesFixedSeedAndStoresIt) {
    // A number is taken as it is, a negative one wraps modulo 2^64, so -1 gives
    // 18446744073709551615, and other text goes through seed_from_text.
    const struct {
        const char* setting;
        std::uint64_t seed;
    } cases[] = {
        {"12345", 12345},
        {"-1", std::numeric_limits<std::uint64_t>::max()},
        {"frosty valley", engine::seed_from_text("frosty valley")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TestServer t({}, frostvale_test::fresh_world_dir(), {{"fixed_map_seed", c.setting}});
        EXPECT_EQ(t.server().world_state().seed, c.seed);
        EXPECT_EQ(SqliteFile(map_file(t)).world_value("seed"), std::to_string(c.seed));  // before any save
        t.restart({}, {{"fixed_map_seed", "999"}});
        EXPECT_EQ(t.server().world_state().seed, c.seed);  // an existing world keeps its seed
    }
    EXPECT_NE(engine::seed_from_text("frosty valley"), engine::seed_from_text("frosty Valley"));
}

TEST(WorldSaver, UnreadableWorldValuesAreReportedAndKept) {
    const auto dir = frostvale_test::fresh_world_dir();
    {
        TestServer t({}, dir);
        t.server().world_state().game_time = 50;
        // The save makes sure the rows exist; an UPDATE on a missing row changes nothing and
        // raises no error.
        t.server().save();
        t.keep_dir();
    }
    {
        SqliteFile file(dir / "map.sqlite");
        file.run("UPDATE world SET value = 'banana' WHERE key = 'seed'");
        file.run("UPDATE world SET value = '-4' WHERE key = 'game_time'");
        file.run("UPDATE world SET value = '7' WHERE key = 'time_of_day'");
    }
    TestServer t({}, dir);
    EXPECT_TRUE(t.server().log().contains("error", "\"seed\""));
    EXPECT_TRUE(t.server().log().contains("error", "\"game_time\""));
    EXPECT_TRUE(t.server().log().contains("error", "\"time_of_day\""));
    EXPECT_EQ(t.server().world_state().game_time, 0);
    EXPECT_EQ(t.server().world_state().time_of_day, 0.25);
    // A new value in memory must not reach the damaged row: the restart saves while the clock
    // holds 60, yet -4 has to stay.
    t.server().world_state().game_time = 60;
    t.restart();
    SqliteFile file(dir / "map.sqlite");
    EXPECT_EQ(file.world_value("seed"), "banana");
    EXPECT_EQ(file.world_value("game_time"), "-4");
    EXPECT_EQ(file.world_value("time_of_day"), "7");
}
