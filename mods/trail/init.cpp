/*
 * Loading empties the table, then defines the walked nodes before the rules that write them.
 */
#include "mods/trail/trail.hpp"
#include "platform/module.hpp"

namespace mods {

TrailTable& trail() { return platform::module_state<TrailTable>(); }

void load_trail() {
    trail() = TrailTable{};
    trail_files::nodes();
    trail_files::footprints();
    trail_files::erosion();
}

}  // namespace mods
