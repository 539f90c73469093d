/*
 * Lets tests read and change stored world data behind the engine's back, as whole files or as
 * single rows of the blocks and world tables. Each statement is prepared, run and finalized within
 * one call, so an SqliteFile holds only its connection between calls. A failed check is a gtest
 * expectation: it fails the test but lets it continue.
 */
#pragma once
// Direct access to a world's map.sqlite, bypassing the engine, for storage tests.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace frostvale_test {

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// An open connection to a database file; every statement must succeed.
class SqliteFile {
public:
    explicit SqliteFile(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    }
    ~SqliteFile() { sqlite3_close(db_); }
    // A copy would close the same connection a second time.
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void run(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // SQLite allocates the message and the caller has to free it; freeing null does nothing.
        sqlite3_free(error);
    }

    // Replaces the data of one stored block.
    void set_block_data(std::int64_t key, const std::string& data) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE blocks SET data = ?2 WHERE pos = ?1", -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, key);
        sqlite3_bind_blob(stmt, 2, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        // An UPDATE that matches no row also ends with SQLITE_DONE, so only the change count shows
        // that the key existed.
        EXPECT_EQ(sqlite3_changes(db_), 1) << "no stored block " << key;
        sqlite3_finalize(stmt);
    }

    std::optional<std::string> block_data(std::int64_t key) {
        return single_blob("SELECT data FROM blocks WHERE pos = ?1",
                           [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, key); });
    }

    std::optional<std::string> world_value(const std::string& key) {
        return single_blob("SELECT value FROM world WHERE key = ?1",
                           [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT); });
    }

private:
    // Runs a query for one column of one row, with `bind` filling in its parameters. No row gives
    // nullopt; a row holding NULL or a blob of length zero gives an empty string.
    template <class Bind> std::optional<std::string> single_blob(const char* sql, Bind bind) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        bind(stmt);
        std::optional<std::string> result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            // Copied here because SQLite's pointer is no longer valid once the statement is
            // finalized.
            result = bytes ? std::string(bytes, sqlite3_column_bytes(stmt, 0)) : std::string();
        }
        sqlite3_finalize(stmt);
        return result;
    }

    sqlite3* db_ = nullptr;
};

}  // namespace frostvale_test
