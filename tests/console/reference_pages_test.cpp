// The reference pages in docs/ against the code: every module directory has its entry, and
// every setting the demo makes the engine or the game read is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/frostvale/console.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "mods/modules.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = FROSTVALE_SOURCE_DIR;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first cell of each table row that starts with a `quoted` word.
std::set<std::string> first_cells(const fs::path& page) {
    std::set<std::string> cells;
    std::istringstream lines(read_file(page));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| `")) continue;
        const auto end = line.find('`', 3);
        if (end != std::string::npos) cells.insert(line.substr(3, end - 3));
    }
    return cells;
}

TEST(ReferencePages, EveryModuleDirectoryHasAnEntry) {
    std::set<std::string> directories;
    for (const char* top : {"mods", "outside"})
        for (const auto& entry : fs::directory_iterator(source_dir / top))
            if (entry.is_directory()) directories.insert(fs::relative(entry.path(), source_dir).string());
    // The modules inside a group directory (the circuits, team play) each have their own.
    for (const auto& module : mods::game_modules())
        if (module.dir.is_absolute()) directories.insert(fs::relative(module.dir, source_dir).string());

    const std::set<std::string> entries = first_cells(source_dir / "docs/modules.md");
    for (const auto& dir : directories) EXPECT_TRUE(entries.contains(dir)) << dir << " has no entry in docs/modules.md";
}

// Plays the scripts on a fresh world with the game loaded and gives every setting key read.
std::set<std::string, std::less<>> keys_read_by(const std::vector<fs::path>& scripts,
                                                std::vector<std::pair<std::string, std::string>> settings) {
    const fs::path world = frostvale_test::fresh_world_dir();
    std::set<std::string, std::less<>> keys;
    {
        engine::ServerConfig config;
        config.world_dir = world;
        config.setting_overrides = std::move(settings);
        config.modules = mods::game_modules();
        engine::Server server(std::move(config));
        engine::ServerScope scope(server);
        server.log().remove_sink(engine::Log::stderr_sink);
        std::ostringstream out;
        console::Console console(server, out);
        server.load_modules();
        std::stringstream input;
        for (const auto& script : scripts) input << read_file(script) << '\n';
        EXPECT_EQ(console::run_console(console, input, true), 0)
            << out.str().substr(out.str().size() > 2000 ? out.str().size() - 2000 : 0);
        keys = server.settings().asked();
    }
    std::error_code ec;
    fs::remove_all(world, ec);
    return keys;
}

TEST(ReferencePages, EverySettingTheDemoReadsIsListed) {
    std::vector<fs::path> demo;
    for (const auto& entry : fs::directory_iterator(source_dir / "apps/frostvale/demo"))
        if (entry.path().extension() == ".txt") demo.push_back(entry.path());
    std::sort(demo.begin(), demo.end());
    auto keys = keys_read_by(demo, {});
    keys.merge(keys_read_by({source_dir / "apps/frostvale/demo-creative.txt"},
                            {{"creative_mode", "true"}, {"give_initial_stuff", "true"}}));
    ASSERT_TRUE(keys.contains("enable_damage")) << "the keys read are recorded";

    const std::set<std::string> listed = first_cells(source_dir / "docs/settings.md");
    for (const auto& key : keys) EXPECT_TRUE(listed.contains(key)) << key << " is read but not in docs/settings.md";
}

}  // namespace
