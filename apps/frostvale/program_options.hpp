#pragma once
// The command line of the frostvale program.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/frostvale/parsed.hpp"

namespace console {

struct ProgramOptions {
    std::filesystem::path world_dir;
    std::vector<std::filesystem::path> scripts;  // played one after another, as one
    bool strict = false;
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value, in order
    bool without_storage = false;  // no database, and nothing written in the world directory
    bool help = false;             // --help: print the help and run nothing
};

// --world DIR (required but with --help), --script FILE (repeatable), --strict, --set
// key=value (repeatable), --without-storage, --help.
Parsed<ProgramOptions> parse_program_options(const std::vector<std::string>& args);

inline constexpr const char* usage_text =
    "usage: frostvale --world DIR [--script FILE]... [--strict] [--set key=value]... [--without-storage]\n"
    "       frostvale --help";

// The usage with every option explained (--help).
inline constexpr const char* help_text =
    "usage: frostvale --world DIR [--script FILE]... [--strict] [--set key=value]... [--without-storage]\n"
    "\n"
    "Runs the world in DIR and answers console lines from standard input, or from the scripts.\n"
    "\n"
    "  --world DIR         the world directory, created when missing (required)\n"
    "  --script FILE       read the lines from FILE instead of standard input; repeatable, the\n"
    "                      files are played one after another as one script\n"
    "  --strict            the first refused line shuts the server down and the exit status is 1\n"
    "  --set key=value     overrides a setting of the world's frostvale.conf; repeatable\n"
    "  --without-storage   run without the world's database and write nothing in DIR (nothing is\n"
    "                      saved; the game's own files there are read)\n"
    "  --help              print this help\n"
    "\n"
    "The end of the input, `shutdown`, Ctrl-C (SIGINT), SIGTERM or SIGHUP shut the server down and\n"
    "save the world. Exit status: 0 done; 1 a refused line under --strict, a failed save, or a world\n"
    "that cannot be opened; 2 a wrong command line. The console language is described in\n"
    "docs/console.md.";

}  // namespace console
