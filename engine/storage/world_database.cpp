#include "engine/storage/world_database.hpp"

// Placeholder: replaced by the SQLite implementation.
namespace engine {

WorldDatabase::WorldDatabase(Server& server, const std::filesystem::path&, bool) : server_(server) {}
WorldDatabase::~WorldDatabase() = default;
LoadedBlob WorldDatabase::load_block(std::int64_t) { return {}; }
void WorldDatabase::save_blocks(const std::vector<std::pair<std::int64_t, std::string>>&) {}
std::vector<std::int64_t> WorldDatabase::stored_block_keys() { return {}; }
LoadedBlob WorldDatabase::load_player(const std::string&) { return {}; }
void WorldDatabase::save_player(const std::string&, const std::string&) {}
std::optional<std::string> WorldDatabase::read_value(const std::string&) { return {}; }
void WorldDatabase::write_value(const std::string&, const std::string&) {}

} // namespace engine
