/*
 * Builds the table from which the game's modules are loaded. Each entry joins a module's name, its
 * directory, its load function and, where it has any, the names of the modules it depends on.
 * Nothing is loaded here: the functions are only handed over, and each call builds a new list.
 * Most directories are made by module_path, while two entries carry relative paths of their own.
 * The order of the entries is part of the result, so moving a line can change behaviour even when
 * the code still compiles.
 */
#include "mods/modules.hpp"

#include "mods/beds/beds.hpp"
#include "mods/bandages/bandages.hpp"
#include "mods/bones/bones.hpp"
#include "mods/bookex/bookex.hpp"
#include "mods/bucket/bucket.hpp"
#include "mods/campfire/campfire.hpp"
#include "mods/creative/creative.hpp"
#include "mods/default/default.hpp"
#include "mods/doors/doors.hpp"
#include "mods/external_legacy/external_legacy.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "mods/duravavuvuraze/zov_protect/zov_protect.hpp"
#include "mods/duravavuvuraze/zov_turret/zov_turret.hpp"
#include "mods/farming/farming.hpp"
#include "mods/flowers/flowers.hpp"
#include "mods/gauges/gauges.hpp"
#include "mods/give_initial_stuff/give_initial_stuff.hpp"
#include "mods/hud/hud.hpp"
#include "mods/item_drop/item_drop.hpp"
#include "mods/legacy/legacy.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_commandblock/commandblock.hpp"
#include "mods/master-zintra/duvidiz_detector/detector.hpp"
#include "mods/master-zintra/duvidiz_movestones/movestones.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "mods/master-zintra/duvidiz_microcontroller/microcontroller.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "mods/mesemoney/mesemoney.hpp"
#include "mods/paperex/paperex.hpp"
#include "mods/plotwright/plotwright.hpp"
#include "mods/recipedia/recipedia.hpp"
#include "mods/screwdriver/screwdriver.hpp"
#include "mods/snow/snow.hpp"
#include "mods/stairs/stairs.hpp"
#include "mods/throwing/throwing.hpp"
#include "mods/trail/trail.hpp"
#include "mods/wildkin/wildkin.hpp"
#include "outside/kerfwell/kerfwell.hpp"

namespace mods {

namespace {
// Joins a name to the mods directory, which is fixed at build time by a macro. The name may hold
// subdirectories, as in "master-zintra/duvidiz_lamp", because the path is appended as it stands.
// The module's own name stays the short "duvidiz_lamp", and that is the form used in dependency
// lists. Nothing here checks that the directory exists.
std::filesystem::path module_path(const char* name) { return std::filesystem::path(FROSTVALE_MODS_DIR) / name; }
}  // namespace

// Each module with those it uses (their headers, tables or nodes), which load before it.
std::vector<platform::ModuleEntry> game_modules() {
    // Every name in a dependency list belongs to an entry higher up, and a new module has to keep
    // to that. For example, duvidiz_movestones names duvidiz_mvps and stands right after it, and
    // snow follows default, stairs and kerfwell. The names are plain strings, so a misspelt one is
    // not caught by the compiler. An entry without a list may still depend on its place: hud names
    // nothing, yet has to stay below the modules whose foods it rates, so a module that adds food
    // belongs above it.
    return {
        {"default", module_path("default"), load_default},
        {"legacy", module_path("legacy"), load_legacy},
        {"external_legacy", module_path("external_legacy"), load_external_legacy},
        {"creative", module_path("creative"), load_creative},
        {"give_initial_stuff", module_path("give_initial_stuff"), load_give_initial_stuff},
        {"stairs", module_path("stairs"), load_stairs, {"default"}},
        {"doors", module_path("doors"), load_doors},
        {"bucket", module_path("bucket"), load_bucket},
        {"screwdriver", module_path("screwdriver"), load_screwdriver},
        {"farming", module_path("farming"), load_farming, {"default"}},
        {"flowers", module_path("flowers"), load_flowers, {"default"}},
        {"bookex", module_path("bookex"), load_bookex},
        {"paperex", module_path("paperex"), load_paperex, {"bookex"}},
        {"mesemoney", module_path("mesemoney"), load_mesemoney},
        {"recipedia", module_path("recipedia"), load_recipedia},
        {"duvidiz", module_path("master-zintra/duvidiz"), load_duvidiz},
        {"duvidiz_materials", module_path("master-zintra/duvidiz_materials"), load_duvidiz_materials, {"duvidiz"}},
        {"duvidiz_insulated", module_path("master-zintra/duvidiz_insulated"), load_duvidiz_insulated, {"duvidiz"}},
        {"duvidiz_extrawires",
         module_path("master-zintra/duvidiz_extrawires"),
         load_duvidiz_extrawires,
         {"default", "duvidiz"}},
        {"duvidiz_switch", module_path("master-zintra/duvidiz_switch"), load_duvidiz_switch, {"default", "duvidiz"}},
        {"duvidiz_torch", module_path("master-zintra/duvidiz_torch"), load_duvidiz_torch, {"default", "duvidiz"}},
        {"duvidiz_blinkyplant",
         module_path("master-zintra/duvidiz_blinkyplant"),
         load_duvidiz_blinkyplant,
         {"default", "duvidiz"}},
        {"duvidiz_powerplant",
         module_path("master-zintra/duvidiz_powerplant"),
         load_duvidiz_powerplant,
         {"default", "duvidiz"}},
        {"duvidiz_solarpanel",
         module_path("master-zintra/duvidiz_solarpanel"),
         load_duvidiz_solarpanel,
         {"default", "duvidiz"}},
        {"duvidiz_hydroturbine",
         module_path("master-zintra/duvidiz_hydroturbine"),
         load_duvidiz_hydroturbine,
         {"default", "duvidiz"}},
        {"duvidiz_pressureplates",
         module_path("master-zintra/duvidiz_pressureplates"),
         load_duvidiz_pressureplates,
         {"default", "duvidiz"}},
        {"duvidiz_button", module_path("master-zintra/duvidiz_button"), load_duvidiz_button, {"default", "duvidiz"}},
        {"duvidiz_walllever",
         module_path("master-zintra/duvidiz_walllever"),
         load_duvidiz_walllever,
         {"default", "duvidiz"}},
        {"duvidiz_receiver", module_path("master-zintra/duvidiz_receiver"), load_duvidiz_receiver, {"duvidiz"}},
        {"duvidiz_lamp", module_path("master-zintra/duvidiz_lamp"), load_duvidiz_lamp, {"default", "duvidiz"}},
        {"duvidiz_lightstone",
         module_path("master-zintra/duvidiz_lightstone"),
         load_duvidiz_lightstone,
         {"default", "duvidiz"}},
        {"duvidiz_noteblock",
         module_path("master-zintra/duvidiz_noteblock"),
         load_duvidiz_noteblock,
         {"default", "duvidiz"}},
        {"duvidiz_random", module_path("master-zintra/duvidiz_random"), load_duvidiz_random, {"default", "duvidiz"}},
        {"duvidiz_delayer", module_path("master-zintra/duvidiz_delayer"), load_duvidiz_delayer, {"default", "duvidiz"}},
        {"duvidiz_gates", module_path("master-zintra/duvidiz_gates"), load_duvidiz_gates, {"default", "duvidiz"}},
        {"duvidiz_detector",
         module_path("master-zintra/duvidiz_detector"),
         load_duvidiz_detector,
         {"default", "duvidiz"}},
        {"duvidiz_commandblock",
         module_path("master-zintra/duvidiz_commandblock"),
         load_duvidiz_commandblock,
         {"default", "duvidiz"}},
        {"duvidiz_mvps", module_path("master-zintra/duvidiz_mvps"), load_duvidiz_mvps, {"duvidiz"}},
        {"duvidiz_movestones",
         module_path("master-zintra/duvidiz_movestones"),
         load_duvidiz_movestones,
         {"default", "duvidiz", "duvidiz_mvps"}},
        {"duvidiz_microcontroller",
         module_path("master-zintra/duvidiz_microcontroller"),
         load_duvidiz_microcontroller,
         {"default", "duvidiz"}},
        {"duvidiz_ridivozadudor",
         module_path("master-zintra/duvidiz_ridivozadudor"),
         load_duvidiz_ridivozadudor,
         {"default", "duvidiz"}},
        // Relative: the winter package keeps its settings file in the world directory.
        {"kerfwell", "mods/kerfwell", outside::kerfwell::load_kerfwell},
        {"snow", "mods/snow", load_snow, {"default", "stairs", "kerfwell"}},
        {"trail", module_path("trail"), load_trail, {"default"}},
        {"zov", module_path("duravavuvuraze/zov"), load_zov},
        {"zov_protect", module_path("duravavuvuraze/zov_protect"), load_zov_protect, {"zov"}},
        {"zov_turret", module_path("duravavuvuraze/zov_turret"), load_zov_turret, {"zov"}},
        {"plotwright", module_path("plotwright"), load_plotwright},
        {"item_drop", module_path("item_drop"), load_item_drop},
        {"bones", module_path("bones"), load_bones, {"default"}},
        {"beds", module_path("beds"), load_beds, {"default"}},
        {"campfire", module_path("campfire"), load_campfire, {"default"}},
        {"bandages", module_path("bandages"), load_bandages},
        {"gauges", module_path("gauges"), load_gauges},
        {"wildkin", module_path("wildkin"), load_wildkin, {"default"}},
        {"throwing", module_path("throwing"), load_throwing},
        // The survival HUD rates foods of the modules above it, so it loads after them.
        {"hud", module_path("hud"), load_hud},
    };
}

}  // namespace mods
