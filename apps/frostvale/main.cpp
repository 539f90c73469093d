// The frostvale program: opens (or creates) a world, loads the game and runs the console on
// standard input or a script, shutting the server down cleanly at the end.
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/frostvale/console.hpp"
#include "apps/frostvale/program_options.hpp"
#include "apps/frostvale/stop_signals.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "mods/modules.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = console::parse_program_options(args);
    if (!options) {
        std::cerr << "frostvale: " << options.error() << '\n' << console::usage_text << '\n';
        return 2;
    }
    if (options->help) {
        std::cout << console::help_text << '\n';
        return 0;
    }

    // The scripts are read before the world is opened, so that a wrong path leaves no trace.
    std::stringstream script;
    for (const auto& path : options->scripts) {
        std::ifstream file(path);
        if (!file) {
            std::cerr << "frostvale: cannot read the script " << path.string() << '\n';
            return 2;
        }
        script << file.rdbuf() << '\n';
    }

    console::watch_stop_signals();  // before the world is opened: its first writes may meet a file-size limit
    try {
        engine::ServerConfig config;
        config.world_dir = options->world_dir;
        config.setting_overrides = options->settings;
        config.modules = mods::game_modules();
        config.storage = !options->without_storage;
        engine::Server server(std::move(config));
        if (const auto& failure = server.database().open_failure()) {
            std::cerr << "frostvale: cannot run the world in " << options->world_dir.string() << ": " << *failure
                      << " (--without-storage runs it without saving)\n";
            return 1;
        }
        if (options->without_storage)
            std::cerr << "frostvale: running without storage: nothing is written in " << options->world_dir.string()
                      << '\n';
        engine::ServerScope scope(server);
        console::Console console(server, std::cout);
        server.log().remove_sink(engine::Log::stderr_sink);
        server.load_modules();
        std::istream& in = !options->scripts.empty() ? static_cast<std::istream&>(script) : std::cin;
        return console::run_console(console, in, options->strict, &console::stop_requested());
    } catch (const std::exception& e) {
        std::cerr << "frostvale: cannot run the world in " << options->world_dir.string() << ": " << e.what() << '\n';
        return 1;
    }
}
