#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"

namespace mods {

ZovTable& zov() { return platform::module_state<ZovTable>(); }

void load_zov() {
    zov();  // the table exists, empty, before any of the module's files runs
    zov_files::core();
    zov_files::area();
    zov_files::flag();
    zov_files::cli();
    zov_files::gui();
    zov_files::hud();
    ZovTable& z = zov();
    z.init();
    z.clean_player_lists();
    z.collect_claimed();
    platform::on_world_saved([] { zov().save_if_changed(); });
}

}  // namespace mods
