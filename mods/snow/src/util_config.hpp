#pragma once
// The winter settings file: "key = value" lines under "# doc" lines, and the conversion of
// setting texts into booleans, numbers and texts.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/snow/snow.hpp"
#include "platform/value.hpp"

namespace mods::snow_util {

// "true" and "false" become booleans, a decimal or "0x" hexadecimal number (blanks around it
// allowed) a number, anything else stays text.
platform::Value convert_value(std::string_view text);
// A number in its shortest decimal form ("3", "2.5").
std::string number_text(double n);
// A setting's value as the file and the form write it.
std::string value_text(const platform::Value& v);

struct ConfigRead {
    enum class Status { missing, read, unreadable };
    Status status = Status::missing;
    std::map<std::string, platform::Value> values;  // a later line of a key wins
};

ConfigRead loadConfig(const std::filesystem::path& path);
// Writes the file whole through a temporary file renamed over it; false when it cannot.
bool saveConfig(const std::filesystem::path& path, const std::vector<SnowSetting>& table,
                const std::map<std::string, std::string>& docs);

} // namespace mods::snow_util
