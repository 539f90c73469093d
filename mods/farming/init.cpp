/*
 * Loads the farming package: the package's module state is touched first, then the six farming
 * parts run in a fixed order, soil first.
 */
#include "mods/farming/farming.hpp"

#include "platform/module.hpp"

namespace mods {

FarmingTable& farming() { return platform::module_state<FarmingTable>(); }

void load_farming() {
    farming();
    farming_parts::soil();
    farming_parts::hoes();
    farming_parts::crops();
    farming_parts::grass();
    farming_parts::craftitems();
    farming_parts::crafting();
}

}  // namespace mods
