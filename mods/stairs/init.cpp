/*
 * Creates the module's state, then registers the base materials' shapes and the periodic
 * conversion of old upside-down nodes.
 */
#include "platform/module.hpp"
#include "mods/stairs/materials.hpp"
#include "mods/stairs/shapes.hpp"
#include "mods/stairs/stairs.hpp"

namespace mods {

StairsTable& stairs() { return platform::module_state<StairsTable>(); }

void load_stairs() {
    stairs();
    stairs_parts::register_base_materials();
    stairs_parts::register_legacy_conversion();
}

}  // namespace mods
