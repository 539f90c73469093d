#pragma once
// The world's SQLite database (map.sqlite): blocks, players and the world's own values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class Server;

enum class LoadStatus { missing, ok, unreadable };

struct LoadedBlob {
    LoadStatus status = LoadStatus::missing;
    std::string data;
};

class WorldDatabase {
public:
    // Opens or creates the database; an unreadable one is reported and left untouched,
    // and the world then runs without storage.
    WorldDatabase(Server& server, const std::filesystem::path& file, bool enabled);
    ~WorldDatabase();
    WorldDatabase(const WorldDatabase&) = delete;
    WorldDatabase& operator=(const WorldDatabase&) = delete;

    bool usable() const { return db_ != nullptr; }

    LoadedBlob load_block(std::int64_t key);
    // Blocks are written in one transaction per call.
    void save_blocks(const std::vector<std::pair<std::int64_t, std::string>>& blocks);
    std::vector<std::int64_t> stored_block_keys();

    LoadedBlob load_player(const std::string& name);
    void save_player(const std::string& name, const std::string& data);

    std::optional<std::string> read_value(const std::string& key);
    void write_value(const std::string& key, const std::string& value);

private:
    Server& server_;
    sqlite3* db_ = nullptr;
};

} // namespace engine
