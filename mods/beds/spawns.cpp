// The bed spawn points in the world file "beds_player_spawns": a stored table of player
// name -> {x, y, z}, read once at load and written whole at every night skip.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mods/beds/beds.hpp"
#include "platform/settings.hpp"
#include "platform/value.hpp"

namespace mods::beds_files {

namespace {

constexpr const char* file_name = "beds_player_spawns";

std::optional<double> coordinate(const platform::Value& table, const char* key) {
    const platform::Value& v = table.get(key);
    if (!v.is_number() || !std::isfinite(v.as_number())) return std::nullopt;
    return v.as_number();
}

std::optional<platform::Position> position_of(const platform::Value& value) {
    if (!value.is_table()) return std::nullopt;
    const auto x = coordinate(value, "x"), y = coordinate(value, "y"), z = coordinate(value, "z");
    if (!x || !y || !z) return std::nullopt;
    return platform::Position{*x, *y, *z};
}

}  // namespace

void read_spawns() {
    BedsTable& b = beds();
    const std::filesystem::path path = platform::world_dir() / file_name;
    std::ifstream file(path, std::ios::binary);
    if (!file) return;  // no spawn points yet
    std::stringstream text;
    text << file.rdbuf();
    const auto table = platform::deserialize_value(text.str());
    if (!table || !(table->is_table() || table->is_nil())) {
        b.spawn_file_unreadable = true;
        platform::write_log("error", std::string(file_name) + " cannot be read; it is left as it is");
        return;
    }
    for (const auto& [key, value] : table->entries()) {
        const auto pos = position_of(value);
        if (!key.is_text() || !pos) {
            platform::write_log("error",
                                std::string(file_name) + ": an entry that is not a player's position is dropped");
            continue;
        }
        b.beds_player_spawns[key.as_text()] = *pos;
    }
}

void write_spawns() {
    if (!platform::world_is_stored()) return;
    BedsTable& b = beds();
    if (b.spawn_file_unreadable) {
        platform::write_log("error", std::string(file_name) + " was not readable at start; it is not overwritten");
        return;
    }
    platform::Value table = platform::Value::table();
    for (const auto& [name, pos] : b.beds_player_spawns) {
        platform::Value p = platform::Value::table();
        p.set("x", pos.x);
        p.set("y", pos.y);
        p.set("z", pos.z);
        table.set(name, p);
    }
    const std::filesystem::path path = platform::world_dir() / file_name;
    const std::string text = platform::serialize_value(table);
    std::error_code ec;
    if (text == b.spawns_written && std::filesystem::exists(path, ec)) return;
    std::filesystem::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            platform::write_log("error", std::string(file_name) + " cannot be written");
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) platform::write_log("error", std::string(file_name) + " cannot be written: " + ec.message());
    else b.spawns_written = text;
}

}  // namespace mods::beds_files
