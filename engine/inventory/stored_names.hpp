#pragma once
// Stacks read back from storage take the names their stored names now stand for, so that
// inventories saved under old item names hold the current items. Names that are no alias
// (also unknown ones) stay exactly as stored.
#include "engine/inventory/inventory_lists.hpp"

namespace engine {

class Registry;

void resolve_stored_names(const Registry& registry, InventoryLists& lists);

}  // namespace engine
