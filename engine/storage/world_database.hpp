#pragma once
// The world's SQLite database (map.sqlite): blocks, players and the world's own values.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/storage/sqlite_statement.hpp"
#include "engine/storage/wal_checkpointer.hpp"

namespace engine {

class Server;

enum class LoadStatus { missing, ok, unreadable };

struct LoadedBlob {
    LoadStatus status = LoadStatus::missing;
    std::string data;
};

class WorldDatabase {
public:
    static constexpr std::string_view schema_version_key = "schema_version";
    static constexpr std::string_view schema_version = "1";

    // Opens or creates the database; an unreadable one is reported and left untouched,
    // and the world then runs without storage. `enabled == false` means no file at all.
    WorldDatabase(Server& server, const std::filesystem::path& file, bool enabled);
    ~WorldDatabase();
    WorldDatabase(const WorldDatabase&) = delete;
    WorldDatabase& operator=(const WorldDatabase&) = delete;

    bool usable() const { return db_ != nullptr && !broken_; }
    // Whether the world is meant to have a database (false: explicitly run without storage).
    bool enabled() const { return enabled_; }
    // The log's copier, for tests; nullptr without a database.
    WalCheckpointer* checkpointer() { return checkpointer_.get(); }
    // Why the database could not be opened; nothing when it opened (or is not enabled).
    const std::optional<std::string>& open_failure() const { return open_failure_; }

    // A stored row whose data is empty, or that the database cannot read, is `unreadable`
    // and is never written over afterwards.
    LoadedBlob load_block(std::int64_t key);
    // Writes the blocks in one transaction; false when nothing was written.
    bool save_blocks(const std::vector<std::pair<std::int64_t, std::string>>& blocks);
    std::vector<std::int64_t> stored_block_keys();

    LoadedBlob load_player(const std::string& name);
    bool save_player(const std::string& name, const std::string& data);

    std::optional<std::string> read_value(const std::string& key);
    bool write_value(const std::string& key, const std::string& value);

    // Stored data its reader could not understand: writes to it are refused from now on.
    void protect_block(std::int64_t key) { protected_blocks_.insert(key); }
    void protect_player(const std::string& name) { protected_players_.insert(name); }
    void protect_value(const std::string& key) { protected_values_.insert(key); }
    bool is_protected_block(std::int64_t key) const { return protected_blocks_.contains(key); }
    bool is_protected_player(const std::string& name) const { return protected_players_.contains(name); }
    bool is_protected_value(const std::string& key) const { return protected_values_.contains(key); }

    // Groups writes into one transaction. A batch opened inside another joins it; the
    // outermost commit writes everything or, if any write failed, nothing.
    class Batch {
    public:
        explicit Batch(WorldDatabase& db);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // False when the transaction could not begin: nothing may be written then.
        bool active() const { return active_; }
        bool commit();

    private:
        WorldDatabase& db_;
        bool outermost_ = false;
        bool active_ = false;
    };

private:
    bool open(const std::filesystem::path& file);
    std::optional<bool> has_any_schema_object();  // nothing when the file cannot be read
    bool create_schema();
    bool prepare_statements();
    bool execute(const char* sql);
    void rollback();
    // Whether a stored empty blob is data or damage.
    enum class EmptyData { is_damage, is_a_value };
    LoadedBlob load_blob(sqlite3_stmt* stmt, const char* what, EmptyData empty = EmptyData::is_damage);
    bool step_write(sqlite3_stmt* stmt, const char* what);
    void report(std::string_view text);
    void report_sqlite(std::string_view what, int code);

    Server& server_;
    std::string file_text_;
    SqliteConnection db_;
    SqliteStatement load_block_, save_block_, block_keys_;
    SqliteStatement load_player_, save_player_;
    SqliteStatement read_value_, write_value_;
    std::unique_ptr<WalCheckpointer> checkpointer_;  // declared after the connection: stops first
    std::unordered_set<std::int64_t> protected_blocks_;
    std::unordered_set<std::string> protected_players_;
    std::unordered_set<std::string> protected_values_;
    int batch_depth_ = 0;
    bool batch_failed_ = false;
    bool broken_ = false;  // the file turned out damaged while running: no further writes
    bool enabled_ = false;
    bool opening_ = false;
    std::optional<std::string> open_failure_;
};

}  // namespace engine
