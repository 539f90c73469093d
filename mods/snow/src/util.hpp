#pragma once
// The winter settings module: the settings at their defaults, their file and their form.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/screen_records.hpp"

namespace mods::snow_util {

// The settings file's place, "config.txt" in the package's own directory; nothing when the
// package has no directory.
std::optional<std::filesystem::path> config_path();
// The doc strings written above the settings in the file.
std::map<std::string, std::string> doc();
// The text of the "snow:menu" form for the settings as they stand.
platform::FormText get_form();

}  // namespace mods::snow_util
