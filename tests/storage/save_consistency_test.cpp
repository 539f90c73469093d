// What a save stores together: the players with the blocks their items are in, nothing of a
// save that failed, and the game's own files only after the database holds the save.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/world/active_area.hpp"
#include "engine/world/world_saver.hpp"
#include "platform/hooks.hpp"
#include "tests/storage/sqlite_file.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/test_server.hpp"

using engine::BlockPos;
using engine::NodePos;
using frostvale_test::SqliteFile;
using frostvale_test::TestServer;

namespace {

const NodePos chest_pos{1, 10, 0};
const BlockPos chest_block = engine::block_containing(chest_pos);
const platform::StackValue ten_dirt{"default:dirt", 10, 0, ""};

struct World {
    std::filesystem::path dir = frostvale_test::fresh_world_dir();
    std::optional<TestServer> t;

    World() { open(); }
    ~World() {
        t.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    engine::Server& server() { return t->server(); }
    void open(std::vector<engine::ModuleEntry> modules = {}) {
        t.emplace(std::move(modules), dir);
        t->keep_dir();
    }
    // Dropped without a save, as after a crash.
    void crash_and_reopen(std::vector<engine::ModuleEntry> modules = {}) {
        t.reset();
        open(std::move(modules));
    }
    void run_for(double seconds) {
        for (double s = 0; s < seconds; s += 0.1) server().step(0.1);
    }
};

// An empty chest in a block of its own and a player, Ann, holding ten dirt.
void set_up_chest_and_player(engine::Server& s) {
    engine::Map& map = s.map();
    map.create_block(chest_block);
    ASSERT_TRUE(map.set_cell(chest_pos, {s.registry().content_id("default:chest"), 0, 0}));
    map.meta(chest_pos, true)->lists["main"] = engine::InventoryList(4);
    s.objects().create_player("ann").inventory["main"][0] = ten_dirt;
}

platform::StackValue chest_slot(engine::Server& s) {
    if (!s.map().load_block(chest_block)) return {};
    const engine::NodeMetaData* meta = s.map().meta(chest_pos, false);
    return meta && meta->lists.count("main") ? meta->lists.at("main")[0] : platform::StackValue{};
}

platform::StackValue ann_slot(engine::Server& s) {
    engine::PlayerRecord ann = engine::make_player_record("ann");
    if (!engine::load_player(s, ann)) return {};
    return ann.inventory["main"][0];
}

// The dirt goes from Ann into the chest (`to_chest`) or back.
void move_dirt(engine::Server& s, bool to_chest) {
    auto& chest = s.map().meta(chest_pos, false)->lists["main"][0];
    auto& hand = s.objects().player_by_name("ann")->inventory["main"][0];
    if (to_chest) std::swap(chest, hand);
    else std::swap(hand, chest);
    s.map().mark_dirty(chest_pos);
}

// Blocks of bytes that do not compress: `count` of them make a save of several megabytes.
void fill_noisy_blocks(engine::Server& s, int count) {
    std::mt19937 rng(5);
    for (int i = 0; i < count; ++i) {
        engine::MapBlock& block = s.map().create_block({i + 10, 20, 0});
        for (auto& p : block.param1) p = static_cast<std::uint8_t>(rng());
        for (auto& p : block.param2) p = static_cast<std::uint8_t>(rng());
    }
}

std::uintmax_t size_or_zero(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

// Items taken out of a chest after a save are in the player after the next periodic save,
// whatever happens then; moved the other way, they are in the chest and no longer in the player.
TEST(SaveConsistency, APeriodicSaveStoresThePlayersWithTheChestsTheyTouched) {
    for (const bool to_chest : {false, true}) {
        World w;
        set_up_chest_and_player(w.server());
        if (!to_chest) move_dirt(w.server(), true);  // starts in the chest
        ASSERT_TRUE(w.server().save());
        move_dirt(w.server(), to_chest);
        w.run_for(engine::ActiveArea::save_interval + 0.5);
        w.crash_and_reopen();
        EXPECT_EQ(chest_slot(w.server()), to_chest ? ten_dirt : platform::StackValue{}) << to_chest;
        EXPECT_EQ(ann_slot(w.server()), to_chest ? platform::StackValue{} : ten_dirt) << to_chest;
    }
}

// A player who leaves is stored with the chest they filled, not on their own.
TEST(SaveConsistency, ALeavingPlayerIsStoredWithTheChestsTheyTouched) {
    World w;
    set_up_chest_and_player(w.server());
    ASSERT_TRUE(w.server().save());
    w.server().objects().set_online(*w.server().objects().player_by_name("ann"), true);
    move_dirt(w.server(), true);
    ASSERT_TRUE(engine::actions::leave(w.server(), "ann").ok);
    w.crash_and_reopen();
    EXPECT_EQ(chest_slot(w.server()), ten_dirt);
    EXPECT_EQ(ann_slot(w.server()), platform::StackValue{});
}

// A player who never saw an explicit save is stored by the periodic save.
TEST(SaveConsistency, APeriodicSaveStoresAPlayerNeverSavedBefore) {
    World w;
    w.server().objects().create_player("ann").inventory["main"][0] = ten_dirt;
    w.run_for(engine::ActiveArea::save_interval + 0.5);
    w.crash_and_reopen();
    EXPECT_EQ(ann_slot(w.server()), ten_dirt);
}

// The disk fills up during the save: SQLite rolls the transaction back at the first write
// that fails, and the players written after it must not be committed on their own. The next
// save, with room again, writes everything still unsaved.
TEST(SaveConsistency, AFailedSaveStoresNeitherThePlayersNorTheMap) {
    for (const bool room_again : {false, true}) {
        World w;
        set_up_chest_and_player(w.server());
        ASSERT_TRUE(w.server().save());
        move_dirt(w.server(), true);
        fill_noisy_blocks(w.server(), 600);  // about 5 MB: more than SQLite's page cache holds
        {
            const auto limit = std::max(size_or_zero(w.dir / "map.sqlite"), size_or_zero(w.dir / "map.sqlite-wal"));
            frostvale_test::FileSizeLimit room(limit + 512 * 1024);
            EXPECT_FALSE(w.server().save());
            EXPECT_TRUE(w.server().log().contains("error", "the world could not be saved"));
        }
        if (room_again) {
            ASSERT_TRUE(w.server().save());
        }
        w.crash_and_reopen();
        EXPECT_EQ(ann_slot(w.server()), room_again ? platform::StackValue{} : ten_dirt) << room_again;
        EXPECT_EQ(chest_slot(w.server()), room_again ? ten_dirt : platform::StackValue{}) << room_again;
        EXPECT_EQ(w.server().map().load_block({609, 20, 0}) != nullptr, room_again);
    }
}

// A block whose write fails on unloading stays loaded with its changes.
TEST(SaveConsistency, ABlockThatCannotBeWrittenIsNotUnloaded) {
    World w;
    set_up_chest_and_player(w.server());
    {
        frostvale_test::NoRoomOnDisk full;
        EXPECT_FALSE(w.server().map().unload_block(chest_block));
    }
    ASSERT_NE(w.server().map().block(chest_block), nullptr);
    EXPECT_TRUE(w.server().map().unload_block(chest_block));
    EXPECT_EQ(w.server().map().block(chest_block), nullptr);
    EXPECT_EQ(w.server().registry().content_name(w.server().map().load_block(chest_block)->content[0]), "air");
    EXPECT_EQ(chest_slot(w.server()).count, 0);
    const engine::NodeMetaData* meta = w.server().map().meta(chest_pos, false);
    EXPECT_NE(meta, nullptr) << "the chest's block was lost";
}

// Timers that only count on are not rewritten by every periodic save, but now and then, and by
// every explicit save.
TEST(SaveConsistency, BlocksWhoseTimersOnlyCountOnAreWrittenNowAndThen) {
    World w;
    w.server().map().create_block(chest_block);
    w.server().map().set_timer(chest_pos, {1000, 0});
    ASSERT_TRUE(w.server().save());
    const auto key = engine::block_key(chest_block);
    const auto stored = [&] { return SqliteFile(w.dir / "map.sqlite").block_data(key); };
    const auto run_kept_loaded = [&](double seconds) {
        for (double s = 0; s < seconds; s += 0.1) {
            w.server().active_area().keep(chest_block);
            w.server().step(0.1);
        }
    };
    const auto first = stored();
    run_kept_loaded(3 * engine::ActiveArea::save_interval);
    EXPECT_EQ(stored(), first) << "rewritten for its timer alone";
    run_kept_loaded(engine::ActiveArea::timers_saved_every * engine::ActiveArea::save_interval);
    const auto later = stored();
    EXPECT_NE(later, first) << "never written for its timer";
    run_kept_loaded(1);
    ASSERT_TRUE(w.server().save());
    EXPECT_NE(stored(), later);
    w.crash_and_reopen();
    ASSERT_NE(w.server().map().load_block(chest_block), nullptr);
    EXPECT_GT(w.server().map().timer(chest_pos)->elapsed, 60);
}

// The game writes its own files right after each save is stored, and not after one that failed.
TEST(SaveConsistency, WorldSavedHandlersRunAfterEachStoredSaveOnly) {
    int saves = 0;
    World w;
    w.crash_and_reopen({{"counter", {}, [&] { platform::on_world_saved([&] { ++saves; }); }}});
    ASSERT_TRUE(w.server().save());
    EXPECT_EQ(saves, 1);
    w.run_for(engine::ActiveArea::save_interval + 0.5);
    EXPECT_EQ(saves, 2) << "the periodic save";
    {
        frostvale_test::NoRoomOnDisk full;
        w.server().map().create_block({5, 5, 5});
        EXPECT_FALSE(w.server().save());
    }
    EXPECT_EQ(saves, 2);
}
