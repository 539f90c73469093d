/*
 * Loading fetches the shared table, then sets up the inventory part before the hand and digging.
 */
#include "mods/creative/creative.hpp"

#include "platform/module.hpp"

namespace mods {

CreativeInventoryTable& creative_inventory() { return platform::module_state<CreativeInventoryTable>(); }

void load_creative() {
    creative_inventory();
    creative_parts::inventory();
    creative_parts::hand_and_digging();
}

}  // namespace mods
