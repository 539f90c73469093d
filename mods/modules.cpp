#include "mods/modules.hpp"

#include "mods/default/default.hpp"

namespace mods {

namespace {
std::filesystem::path module_path(const char* name) { return std::filesystem::path(FROSTVALE_MODS_DIR) / name; }
} // namespace

std::vector<engine::ModuleEntry> game_modules() {
    return {
        {"default", module_path("default"), load_default},
    };
}

} // namespace mods
