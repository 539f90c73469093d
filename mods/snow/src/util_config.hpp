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
// Whether a text value reads back from the file as written: one run of non-blank characters.
// Texts with blanks or line breaks are neither taken from the form nor written.
bool storable_text(std::string_view text);

struct ConfigRead {
    enum class Status { missing, read, unreadable };
    Status status = Status::missing;
    std::map<std::string, platform::Value> values;  // a later line of a key wins
};

ConfigRead loadConfig(const std::filesystem::path& path);
// Writes the file whole, one line a setting (texts that are not storable are left out), through a temporary file
// renamed over it; false when it cannot.
bool saveConfig(const std::filesystem::path& path, const std::vector<SnowSetting>& table,
                const std::map<std::string, std::string>& docs);

}  // namespace mods::snow_util
