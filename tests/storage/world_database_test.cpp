/*
 * Checks the world's SQLite store through a running server: what is saved comes back after a
 * restart, damaged rows and foreign files keep their contents, and the write-ahead log is copied
 * back into map.sqlite. Tests write through the server's WorldDatabase, then look at the result
 * from a restarted server or from a second connection opened straight on the file. A restart
 * replaces the server, so a database reference has to be fetched again after it. Tests that look
 * at the directory after the server is gone create that directory themselves.
 */
#include "engine/storage/world_database.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/core/log.hpp"
#include "tests/storage/sqlite_file.hpp"
#include "tests/support/test_server.hpp"

using engine::LoadStatus;
using engine::WorldDatabase;
using frostvale_test::SqliteFile;
using frostvale_test::TestServer;

namespace {

std::filesystem::path map_file(const TestServer& t) { return t.dir() / "map.sqlite"; }

}  // namespace

TEST(WorldDatabase, StoredRowsSurviveRestart) {
    TestServer t;
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: three escaped bytes plus the six of " block" make 9.
    const std::string bytes("\0\x01\xff block", 9);
    {
        WorldDatabase& db = t.server().database();
        ASSERT_TRUE(db.usable());
        ASSERT_TRUE(db.save_blocks({{5, bytes}, {9, "first"}}));
        ASSERT_TRUE(db.save_blocks({{9, "second"}}));
        ASSERT_TRUE(db.save_player("Ann", bytes));
        ASSERT_TRUE(db.write_value("key", "value"));
    }
    t.restart();
    WorldDatabase& db = t.server().database();
    ASSERT_TRUE(db.usable());

    const auto block = db.load_block(5);
    EXPECT_EQ(block.status, LoadStatus::ok);
    EXPECT_EQ(block.data, bytes);
    EXPECT_EQ(db.load_block(9).data, "second");
    EXPECT_EQ(db.load_player("Ann").data, bytes);
    EXPECT_EQ(db.read_value("key"), "value");

    EXPECT_EQ(db.load_block(6).status, LoadStatus::missing);
    EXPECT_EQ(db.load_player("Bob").status, LoadStatus::missing);
    EXPECT_EQ(db.read_value("other"), std::nullopt);

    auto keys = db.stored_block_keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::int64_t>{5, 9}));
}

TEST(WorldDatabase, EmptyRowsAreUnreadableAndNeverOverwritten) {
    TestServer t;
    ASSERT_TRUE(t.server().database().save_blocks({{1, "a"}, {2, "b"}}));
    ASSERT_TRUE(t.server().database().save_player("Ann", "p"));
    t.restart();
    {
        SqliteFile file(map_file(t));
        file.run("UPDATE blocks SET data = x'' WHERE pos = 1");
        file.run("UPDATE blocks SET data = NULL WHERE pos = 2");
        file.run("UPDATE players SET data = NULL WHERE name = 'Ann'");
    }
    WorldDatabase& db = t.server().database();
    for (const std::int64_t key : {1, 2}) {
        EXPECT_EQ(db.load_block(key).status, LoadStatus::unreadable) << key;
        // The damaged key is skipped without failing the call, so success here does not mean that
        // each row given was stored; key 3 is what proves the batch went through.
        EXPECT_TRUE(db.save_blocks({{key, "replacement"}, {3, "c"}}));  // the rest of the batch is written
    }
    EXPECT_EQ(db.load_block(3).data, "c");
    EXPECT_EQ(db.load_player("Ann").status, LoadStatus::unreadable);
    EXPECT_FALSE(db.save_player("Ann", "replacement"));

    SqliteFile file(map_file(t));
    EXPECT_EQ(file.block_data(1), "");
    EXPECT_EQ(file.block_data(2), "");  // NULL reads back as no bytes
}

TEST(WorldDatabase, UncommittedBatchWritesNothing) {
    TestServer t;
    WorldDatabase& db = t.server().database();
    {
        // Leaving the scope without commit() undoes the batch, even though the saves inside it
        // returned true: success within a batch is provisional until the outer commit.
        WorldDatabase::Batch outer(db);
        ASSERT_TRUE(db.save_blocks({{1, "a"}}));  // joins the outer batch
        ASSERT_TRUE(db.write_value("key", "value"));
    }
    EXPECT_EQ(db.load_block(1).status, LoadStatus::missing);
    EXPECT_EQ(db.read_value("key"), std::nullopt);

    WorldDatabase::Batch batch(db);
    db.save_blocks({{1, "a"}});
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(db.load_block(1).data, "a");
}

// The log is copied back into the file on another connection while the server writes on;
// closing copies the rest and removes the log.
TEST(WorldDatabase, ALogLongerThanACopyKeepsEveryCommitAndIsGoneAfterClosing) {
    const std::filesystem::path dir = frostvale_test::fresh_world_dir();
    const int batches = 30, per_batch = 100;  // more log pages than a copy waits for
    // Keys run from 0 to 30 * 100 - 1 = 2999. Each row repeats one letter picked by its key, so a
    // mixed-up row shows: key 1234 gives 1234 % 26 = 12, the letter m, and key 2999 gives 9, the
    // letter j.
    const std::int64_t last = batches * per_batch - 1;
    const auto data = [](std::int64_t key) { return std::string(1500, static_cast<char>('a' + key % 26)); };
    {
        TestServer t({}, dir);
        t.keep_dir();
        WorldDatabase& db = t.server().database();
        for (int b = 0; b < batches; ++b) {
            std::vector<std::pair<std::int64_t, std::string>> rows;
            for (int i = 0; i < per_batch; ++i) rows.emplace_back(b * per_batch + i, data(b * per_batch + i));
            ASSERT_TRUE(db.save_blocks(rows)) << b;
        }
        // Declared after the server, this connection closes before it, so the server's is the last
        // to close, which is when SQLite removes the log. It also shows that a commit is visible
        // to other connections while the server runs.
        SqliteFile file(dir / "map.sqlite");
        EXPECT_EQ(file.block_data(last), data(last));
        EXPECT_FALSE(t.server().log().contains("error", "write-ahead log"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "map.sqlite-wal"));
    TestServer t({}, dir);
    EXPECT_EQ(t.server().database().stored_block_keys().size(), std::size_t(batches * per_batch));
    for (const std::int64_t key : {std::int64_t{0}, std::int64_t{1234}, last})
        EXPECT_EQ(t.server().database().load_block(key).data, data(key)) << key;
}

namespace {

// Rows of bytes that do not compress, each about one database page, under keys of their own.
std::vector<std::pair<std::int64_t, std::string>> page_rows(std::mt19937& rng, std::int64_t first, int count) {
    std::vector<std::pair<std::int64_t, std::string>> rows;
    for (int i = 0; i < count; ++i) {
        std::string data(3000, '\0');
        for (char& c : data) c = static_cast<char>(rng());
        rows.emplace_back(first + i, std::move(data));
    }
    return rows;
}

std::uintmax_t size_or_zero(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

// Saves for the equivalent of hours of play (8,000 block writes): the log is copied back while
// the server runs, so it never holds more than a few copies' worth of pages while the world
// file grows.
TEST(WorldDatabase, TheLogIsCopiedBackWhileTheServerRunsAndStaysShort) {
    TestServer t;
    WorldDatabase& db = t.server().database();
    std::mt19937 rng(3);
    const int saves = 80, per_save = 100;
    std::uintmax_t longest = 0;
    for (int b = 0; b < saves; ++b) {
        ASSERT_TRUE(db.save_blocks(page_rows(rng, std::int64_t{b} * per_save, per_save))) << b;
        longest = std::max(longest, size_or_zero(t.dir() / "map.sqlite-wal"));
    }
    // 5,000 pages of 4 KiB (five times SQLite's usual mark): the server's own copies start at
    // 4,000, and a save's own pages may come beyond that.
    constexpr std::uintmax_t bound = 5 * engine::WalCheckpointer::pages_per_copy * 4096;
    EXPECT_LE(longest, bound);
    // The rows hold 80 * 100 * 3000 = 24,000,000 bytes and the bound, taking the 5,000 pages
    // above, is 20,480,000. The log therefore cannot hold them all, and the world file must have
    // grown past the remaining 3,520,000.
    EXPECT_GT(size_or_zero(map_file(t)), std::uintmax_t{saves} * per_save * 3000 - bound);
    EXPECT_GT(db.checkpointer()->complete_copies(), 0);
    EXPECT_FALSE(t.server().log().contains("error", "write-ahead log"));
}

// Another program reading an old state of the world keeps the log from being copied: said,
// not taken for a copy done.
TEST(WorldDatabase, CopiesThatTakeNothingOfTheLogAreReported) {
    TestServer t;
    WorldDatabase& db = t.server().database();
    std::mt19937 rng(4);
    ASSERT_TRUE(db.save_blocks(page_rows(rng, 0, 1)));
    SqliteFile reader(map_file(t));
    // In SQLite a plain BEGIN takes no snapshot yet; the first read does, so the SELECT is what
    // pins the old state.
    reader.run("BEGIN");
    reader.run("SELECT count(*) FROM blocks");  // holds its view of the world from here on
    // Stops at the first report, or after 80 saves if none comes. The saves themselves must keep
    // succeeding while copying is held up, and keys from 100 on leave the first row alone.
    for (int b = 1; b <= 80 && !t.server().log().contains("error", "write-ahead log"); ++b)
        ASSERT_TRUE(db.save_blocks(page_rows(rng, b * 100, 100)));
    reader.run("COMMIT");
    EXPECT_TRUE(t.server().log().contains("error", "cannot copy the write-ahead log back"));
    EXPECT_TRUE(t.server().log().contains("error", "took nothing"));
}

TEST(WorldDatabase, SchemaVersionIsNotAWorldValue) {
    TestServer t;
    // If the write were taken, the restart would find schema version 99 and refuse the file, as
    // the newer schema case below does.
    EXPECT_FALSE(t.server().database().write_value(std::string(WorldDatabase::schema_version_key), "99"));
    t.restart();
    EXPECT_TRUE(t.server().database().usable());
}

// A map.sqlite the engine cannot take as its own: the world runs without storage and
// the file keeps every byte through saves and restarts.
TEST(WorldDatabase, ForeignFilesAreLeftUntouched) {
    using Setup = std::function<void(const std::filesystem::path&)>;
    // The text is captured by value because the returned function runs after the parameter is
    // gone. The SqliteFile is a temporary, so it is gone before the file's bytes are read for
    // comparison.
    const auto with_sql = [](std::string sql) {
        return Setup([sql](const std::filesystem::path& f) { SqliteFile(f).run(sql); });
    };
    const auto with_bytes = [](std::string bytes) {
        return Setup([bytes](const std::filesystem::path& f) { frostvale_test::write_file(f, bytes); });
    };
    // The explicit 16 keeps the closing zero byte that belongs to SQLite's file header; with 4080
    // more bytes the garbage case is 4096 long.
    const std::string sqlite_magic("SQLite format 3\0", 16);
    // Tables of the engine's own shape, so in the cases using them the schema version, too new or
    // absent, is what makes the file foreign.
    const std::string our_tables =
        "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, data BLOB);"
        "CREATE TABLE players (name TEXT PRIMARY KEY, data BLOB);"
        "CREATE TABLE world (key TEXT PRIMARY KEY, value TEXT);";
    const struct {
        const char* what;
        Setup setup;
    } cases[] = {
        {"text", with_bytes("not a database\n")},
        {"shorter than a header", with_bytes("SQLite")},
        {"header over garbage", with_bytes(sqlite_magic + std::string(4080, '\x5a'))},
        {"another program's tables",
         with_sql("CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x');")},
        {"newer schema", with_sql(our_tables + "INSERT INTO world VALUES ('schema_version', '99');")},
        {"no schema version", with_sql(our_tables + "INSERT INTO blocks VALUES (1, x'00');")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = frostvale_test::fresh_world_dir();
        const auto file = dir / "map.sqlite";
        c.setup(file);
        const std::string before = frostvale_test::file_bytes(file);
        {
            TestServer t({}, dir);
            WorldDatabase& db = t.server().database();
            EXPECT_FALSE(db.usable());
            // Reads answer missing, not unreadable, when storage is off, even in the last case,
            // whose file does hold a row for block 1.
            EXPECT_EQ(db.load_block(1).status, LoadStatus::missing);
            EXPECT_FALSE(db.save_blocks({{1, "a"}}));
            EXPECT_FALSE(db.write_value("key", "value"));
            t.restart();
            EXPECT_FALSE(t.server().database().usable());
            t.server().save();
            t.keep_dir();
        }
        EXPECT_EQ(frostvale_test::file_bytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(dir / "map.sqlite-wal"));
        EXPECT_FALSE(std::filesystem::exists(dir / "map.sqlite-journal"));
        std::filesystem::remove_all(dir);
    }
}

TEST(WorldDatabase, DisabledStorageKeepsNoFile) {
    const auto dir = frostvale_test::fresh_world_dir();
    {
        engine::ServerConfig config;
        config.world_dir = dir;
        config.storage = false;
        engine::Server server(std::move(config));
        EXPECT_FALSE(server.database().usable());
        server.save();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "map.sqlite"));
    std::filesystem::remove_all(dir);
}
