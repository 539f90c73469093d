#pragma once
// Inventories and item stacks. Slots are numbered from 1.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"
#include "platform/storage_records.hpp"

namespace platform {

std::optional<Inventory> player_inventory(ObjectHandle player);
Inventory open_detached_inventory(std::string_view name, DetachedInventoryDef def);
void set_list_size(const Inventory& inv, std::string_view list, int slots);
int list_size(const Inventory& inv, std::string_view list);
bool list_is_empty(const Inventory& inv, std::string_view list);
std::vector<StackValue> get_list_stacks(const Inventory& inv, std::string_view list);
void set_list_stacks(const Inventory& inv, std::string_view list, const std::vector<StackValue>& stacks);
StackValue get_slot(const Inventory& inv, std::string_view list, int slot);
void set_slot(const Inventory& inv, std::string_view list, int slot, const StackValue& stack);
void set_slot(const Inventory& inv, std::string_view list, int slot, std::string_view itemstring);
StackValue add_to_list(const Inventory& inv, std::string_view list, const StackValue& stack);
StackValue add_to_list(const Inventory& inv, std::string_view list, std::string_view itemstring);
bool has_room_for(const Inventory& inv, std::string_view list, const StackValue& stack);
bool has_room_for(const Inventory& inv, std::string_view list, std::string_view itemstring);
bool list_contains(const Inventory& inv, std::string_view list, const StackValue& stack);
bool list_contains(const Inventory& inv, std::string_view list, std::string_view itemstring);
StackValue take_from_list(const Inventory& inv, std::string_view list, const StackValue& stack);
StackValue take_from_list(const Inventory& inv, std::string_view list, std::string_view itemstring);

// Stacks are plain values; names given to make_stack resolve aliases.
StackValue make_stack(std::string_view itemstring);
StackValue make_stack(const StackRecord& record);
std::string stack_name(const StackValue& stack);
void set_stack_name(StackValue& stack, std::string_view name);
int stack_count(const StackValue& stack);
void set_stack_count(StackValue& stack, int count);
StackValue take_from_stack(StackValue& stack, int count = 1);
// Merges `added` into `stack` in place (an empty stack takes it whole) and answers what did not
// fit: all of it when the kinds differ, the part beyond the stack's maximum otherwise.
StackValue add_to_stack(StackValue& stack, const StackValue& added);
StackValue add_to_stack(StackValue& stack, std::string_view itemstring);
void add_stack_wear(StackValue& stack, int amount);
int stack_wear(const StackValue& stack);
void set_stack_wear(StackValue& stack, int wear);
void clear_stack(StackValue& stack);
bool stack_is_empty(const StackValue& stack);
StackRecord stack_to_record(const StackValue& stack);
std::string stack_to_text(const StackValue& stack);
std::string stack_meta_text(const StackValue& stack);
void set_stack_meta_text(StackValue& stack, std::string_view text);
const ItemDef* stack_item_def(const StackValue& stack);
// Most items of the stack's kind one slot holds (1 for tools).
int stack_max(const StackValue& stack);

} // namespace platform
