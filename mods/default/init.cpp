#include "platform/module.hpp"
#include "mods/default/default.hpp"

namespace mods {

DefaultTable& default_() { return platform::module_state<DefaultTable>(); }

void load_default() {
    default_();  // the table exists before any of the module's files runs
    default_files::functions();
    default_files::nodes();
    default_files::tools();
    default_files::craftitems();
    default_files::crafting();
    default_files::mapgen();
    default_files::player();
}

}  // namespace mods
