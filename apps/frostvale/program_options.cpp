/*
 * Reads the arguments from left to right into one ProgramOptions and fails at the first one it
 * cannot take; whether a world was named is judged only after the last.
 */
#include "apps/frostvale/program_options.hpp"

namespace console {

Parsed<ProgramOptions> parse_program_options(const std::vector<std::string>& args) {
    using Result = Parsed<ProgramOptions>;
    ProgramOptions options;
    bool has_world = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takes_value = arg == "--world" || arg == "--script" || arg == "--set";
        // Checked before the branches below step to the value, so that they cannot read past the
        // end.
        if (takes_value && i + 1 == args.size()) return Result::failure(arg + " needs a value");
        if (arg == "--world") {
            options.world_dir = args[++i];
            has_world = !options.world_dir.empty();
            if (!has_world) return Result::failure("--world needs a directory");
        } else if (arg == "--script") {
            options.scripts.emplace_back(args[++i]);
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--without-storage") {
            options.without_storage = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--set") {
            const std::string& setting = args[++i];
            const auto eq = setting.find('=');
            // Splits at the first '=': "a=b=c" sets a to "b=c". An empty value is accepted, an
            // empty key is not.
            if (eq == std::string::npos || eq == 0)
                return Result::failure("--set takes key=value, not \"" + setting + "\"");
            options.settings.emplace_back(setting.substr(0, eq), setting.substr(eq + 1));
        } else {
            return Result::failure("unknown option \"" + arg + "\"");
        }
    }
    // Help may be asked for without naming a world.
    if (!has_world && !options.help) return Result::failure("--world DIR is required");
    return options;
}

}  // namespace console
