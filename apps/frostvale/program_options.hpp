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
};

// --world DIR (required), --script FILE (repeatable), --strict, --set key=value (repeatable).
Parsed<ProgramOptions> parse_program_options(const std::vector<std::string>& args);

inline constexpr const char* usage_text =
    "usage: frostvale --world DIR [--script FILE]... [--strict] [--set key=value]...";

} // namespace console
