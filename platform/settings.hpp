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

// Nothing for a key that is not set.
std::optional<std::string> read_setting(std::string_view key);
// Nothing when unset or empty; otherwise text_is_yes of the value, so any other word reads false.
std::optional<bool> read_setting_bool(std::string_view key);
// parse_number of the setting; nothing when it is unset or not such a number.
std::optional<double> read_setting_number(std::string_view key);
// "true", "yes", "on" or "1", in any case; any other text is false.
bool text_is_yes(std::string_view text);
std::filesystem::path world_dir();
// False in a run without storage: the game then writes no file in the world directory.
bool world_is_stored();
// Nothing for a module that is not loaded.
std::optional<std::filesystem::path> module_dir(std::string_view module);

std::string serialize_value(const Value& value);
// Nothing for text that is not one whole stored value.
std::optional<Value> deserialize_value(std::string_view text);
std::string debug_text(const Value& value);
// The non-empty pieces between separators; an empty separator gives the whole text as one piece.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);
// "(x,y,z)" in the shortest exact number text; -0 reads 0.
std::string position_text(const Position& pos);
void write_log(LogLevel level, std::string_view text);
// A plain line on the server console.
void console_line(std::string_view text);

// The unseeded random source the game draws from: whole numbers with both ends included (ends
// given the wrong way round are swapped), fractions in 0..1.
int random_int(int min, int max);
double random_fraction();

}  // namespace platform
