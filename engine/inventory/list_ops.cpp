/*
 * Moves items into and out of a single list by plain counts, with no registry lookups. add_stack
 * fills slots and take_items drains them, while room_for and count_of give the totals beforehand
 * without changing the list.
 */
#include "engine/inventory/list_ops.hpp"

#include <algorithm>

#include "engine/inventory/stack_rules.hpp"

namespace engine {

// Without the clamp, a negative number would become a huge size_t.
void resize_list(InventoryList& list, int slots) { list.resize(static_cast<std::size_t>(std::max(slots, 0))); }

bool list_all_empty(const InventoryList& list) {
    return std::all_of(list.begin(), list.end(), [](const platform::StackValue& s) { return s.empty(); });
}

platform::StackValue add_stack(InventoryList& list, platform::StackValue stack, int max_stack) {
    if (stack.empty()) return {};
    // A limit of 0 or less would otherwise write stacks without items into empty slots.
    max_stack = std::max(max_stack, 1);
    for (auto& slot : list) {
        // Skipping slots at or over the limit keeps the amount moved above 0. Adding 30 with a
        // limit of 99 to a slot of 90 and an empty one puts in 9, then 21.
        if (slot.empty() || !same_kind(slot, stack) || slot.count >= max_stack) continue;
        const int moved = std::min(stack.count, max_stack - slot.count);
        slot.count += moved;
        stack.count -= moved;
        if (stack.count == 0) return {};
    }
    for (auto& slot : list) {
        if (!slot.empty()) continue;
        const int moved = std::min(stack.count, max_stack);
        slot = stack;
        slot.count = moved;
        stack.count -= moved;
        if (stack.count == 0) return {};
    }
    return stack;
}

long long room_for(const InventoryList& list, const platform::StackValue& stack, int max_stack) {
    long long room = 0;
    max_stack = std::max(max_stack, 1);
    for (const auto& slot : list) {
        // A slot already over the limit adds 0 rather than taking room away from the others.
        if (slot.empty()) room += max_stack;
        else if (same_kind(slot, stack)) room += std::max(0, max_stack - slot.count);
    }
    return room;
}

long long count_of(const InventoryList& list, std::string_view name) {
    long long total = 0;
    for (const auto& slot : list) {
        if (!slot.empty() && slot.name == name) total += slot.count;
    }
    return total;
}

platform::StackValue take_items(InventoryList& list, std::string_view name, int count) {
    platform::StackValue taken;
    if (name.empty() || count <= 0) return taken;
    for (auto slot = list.rbegin(); slot != list.rend() && taken.count < count; ++slot) {
        if (slot->empty() || slot->name != name) continue;
        const int moved = std::min(count - taken.count, slot->count);
        // The first slot drained sets wear and metadata, and the count restarts at 0 to add up
        // what is moved. Taking 5 from slots of 4 and 3 takes 3, then 2.
        if (taken.count == 0) {
            taken = *slot;
            taken.count = 0;
        }
        taken.count += moved;
        slot->count -= moved;
        if (slot->count == 0) *slot = {};
    }
    return taken.count > 0 ? taken : platform::StackValue{};
}

}  // namespace engine
