/*
 * Rewrites aliased item names throughout an inventory's lists, leaving counts, wear and metadata
 * as they are.
 */
#include "engine/inventory/stored_names.hpp"

#include "engine/content/registry.hpp"

namespace engine {

void resolve_stored_names(const Registry& registry, InventoryLists& lists) {
    for (auto& [name, list] : lists)
        for (auto& stack : list)
            if (registry.aliases().count(stack.name)) stack.name = registry.resolve(stack.name);
}

}  // namespace engine
