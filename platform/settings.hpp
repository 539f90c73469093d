#pragma once
// Settings, directories, text forms and the log.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/closed_set.hpp"
#include "platform/geometry.hpp"
#include "platform/text.hpp"
#include "platform/value.hpp"

namespace platform {

// A log line's level: what a player did, or what went wrong.
enum class LogLevelId : std::uint8_t { action, error };
struct LogLevel : ClosedSet<LogLevel, LogLevelId> {
    PLATFORM_CLOSED_SET_MEMBERS(LogLevel)
    static constexpr std::array<std::string_view, 2> words{"action", "error"};
};

std::optional<std::string> read_setting(std::string_view key);
std::optional<bool> read_setting_bool(std::string_view key);
// parse_number of the setting; nothing when it is unset or not such a number.
std::optional<double> read_setting_number(std::string_view key);
bool text_is_yes(std::string_view text);
std::filesystem::path world_dir();
// False in a run without storage: the game then writes no file in the world directory.
bool world_is_stored();
std::optional<std::filesystem::path> module_dir(std::string_view module);

std::string serialize_value(const Value& value);
std::optional<Value> deserialize_value(std::string_view text);
std::string debug_text(const Value& value);
std::vector<std::string> split_text(std::string_view text, std::string_view separator);
std::string position_text(const Position& pos);
void write_log(LogLevel level, std::string_view text);
// A plain line on the server console.
void console_line(std::string_view text);

// The unseeded random source the game draws from: whole numbers with both ends included,
// fractions in 0..1.
int random_int(int min, int max);
double random_fraction();

} // namespace platform
