// Settings, directories, text forms, the log and the unseeded random source.
#include "platform/settings.hpp"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/util/position_text.hpp"
#include "engine/util/serialized_table.hpp"

namespace platform {

std::optional<std::string> read_setting(std::string_view key) { return engine::active().settings().get(key); }

std::optional<bool> read_setting_bool(std::string_view key) { return engine::active().settings().get_bool(key); }

bool text_is_yes(std::string_view text) { return engine::text_is_yes(text); }

std::filesystem::path world_dir() { return engine::active().world_dir(); }
bool world_is_stored() { return engine::active().database().enabled(); }

// The first entry with this name decides, and nullopt means that no entry has it.
std::optional<std::filesystem::path> module_dir(std::string_view module) {
    for (const auto& entry : engine::active().modules()) {
        if (entry.name != module) continue;
        // A relative directory is the module's data directory inside the world directory.
        if (!entry.dir.empty() && entry.dir.is_relative()) return world_dir() / entry.dir;
        // An absolute directory is returned as it stands. So is an empty one, which gives a
        // present but empty path rather than nullopt.
        return entry.dir;
    }
    return std::nullopt;
}

std::string serialize_value(const Value& value) { return engine::write_serialized_table(value); }

std::optional<Value> deserialize_value(std::string_view text) { return engine::read_serialized_table(text); }

std::string debug_text(const Value& value) { return engine::readable_text(value); }

// Empty pieces are dropped, so "a,,b," split at "," gives just "a" and "b", and a text made only
// of separators gives an empty list.
std::vector<std::string> split_text(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at 0 and remove nothing, so the loop below would never
    // end; the whole text becomes the single piece instead.
    if (separator.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
        return pieces;
    }
    while (true) {
        const std::size_t at = text.find(separator);
        // When no separator is left, at is npos and substr takes the rest, so the last piece is
        // added before the loop breaks.
        const std::string_view piece = text.substr(0, at);
        if (!piece.empty()) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + separator.size());
    }
    return pieces;
}

std::string position_text(const Position& pos) { return engine::position_text(pos); }

void write_log(LogLevel level, std::string_view text) { engine::active().log().write(level.text(), text); }

void console_line(std::string_view text) { engine::active().log().console(text); }

int random_int(int min, int max) {
    // The distribution requires min <= max. Both ends can be drawn, so random_int(6, 1) gives 1 to
    // 6.
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(engine::active().random());
}

// This draws from the same generator as random_int, so a call to either moves the sequence on for
// both.
double random_fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine::active().random()); }

}  // namespace platform
