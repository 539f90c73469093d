#include "mods/modules.hpp"

#include "mods/default/default.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "mods/duravavuvuraze/zov_protect/zov_protect.hpp"
#include "mods/duravavuvuraze/zov_turret/zov_turret.hpp"
#include "mods/farming/farming.hpp"
#include "mods/flowers/flowers.hpp"
#include "mods/mesemoney/mesemoney.hpp"
#include "mods/snow/snow.hpp"
#include "mods/stairs/stairs.hpp"

namespace mods {

namespace {
std::filesystem::path module_path(const char* name) { return std::filesystem::path(FROSTVALE_MODS_DIR) / name; }
} // namespace

std::vector<platform::ModuleEntry> game_modules() {
    return {
        {"default", module_path("default"), load_default},
        {"stairs", module_path("stairs"), load_stairs},
        {"farming", module_path("farming"), load_farming},
        {"flowers", module_path("flowers"), load_flowers},
        {"mesemoney", module_path("mesemoney"), load_mesemoney},
        // Relative: the winter package keeps its settings file in the world directory.
        {"snow", "mods/snow", load_snow},
        {"zov", module_path("duravavuvuraze/zov"), load_zov},
        {"zov_protect", module_path("duravavuvuraze/zov_protect"), load_zov_protect},
        {"zov_turret", module_path("duravavuvuraze/zov_turret"), load_zov_turret},
    };
}

} // namespace mods
