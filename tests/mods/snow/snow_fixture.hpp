#pragma once
// Servers with the base module and the winter package loaded, on a fresh world directory.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/snow/snow.hpp"
#include "tests/support/test_server.hpp"

namespace snow_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

inline std::vector<engine::ModuleEntry> winter_modules() {
    return {{"default", {}, mods::load_default}, {"snow", "mods/snow", mods::load_snow}};
}

inline std::filesystem::path config_file(const std::filesystem::path& world) {
    return world / "mods" / "snow" / "config.txt";
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace snow_test
