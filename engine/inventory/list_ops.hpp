#pragma once
// Operations on one inventory list. Stacks handed in are expected normalized with names
// resolved (stack_rules.hpp); `max_stack` is the most items of the stack's kind per slot.
#include <string_view>

#include "engine/inventory/inventory_lists.hpp"

namespace engine {

// Grows the list with empty slots or drops its last slots.
void resize_list(InventoryList& list, int slots);

bool list_all_empty(const InventoryList& list);

// Puts the stack into the list: first onto stacks of the same kind, then into empty slots,
// each pass in slot order, never past max_stack in a slot. Gives back what did not fit.
platform::StackValue add_stack(InventoryList& list, platform::StackValue stack, int max_stack);

// How many items of the stack's kind the list could still take.
long long room_for(const InventoryList& list, const platform::StackValue& stack, int max_stack);

// Items of that name over all slots, whatever their wear and metadata.
long long count_of(const InventoryList& list, std::string_view name);

// Takes up to `count` items of that name, from the last slot towards the first. The stack
// given back carries the wear and metadata of the first slot it took from.
platform::StackValue take_items(InventoryList& list, std::string_view name, int count);

}  // namespace engine
