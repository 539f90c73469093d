#pragma once
// Inventories and item stacks. Slots are numbered from 1.
// An inventory that does not resolve (a player not known, a detached inventory not open, a node
// whose place is not loaded or holds no metadata) and a list it does not have read as an empty
// list of no slots, and writes to them change nothing. A slot outside 1..size reads empty and
// takes nothing. An item string that cannot be read stands for nothing: it is not added, not
// taken, has no room and is not contained. Stacks given are resolved through aliases first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"
#include "platform/storage_records.hpp"

namespace platform {

// Nothing for a handle that is not an online player.
std::optional<Inventory> player_inventory(ObjectHandle player);
// Opening a name again replaces its definition.
Inventory open_detached_inventory(std::string_view name, DetachedInventoryDef def);
// Makes the list where missing; 0 removes it; a size outside 0..65535 is refused.
void set_list_size(const Inventory& inv, std::string_view list, int slots);
int list_size(const Inventory& inv, std::string_view list);
bool list_is_empty(const Inventory& inv, std::string_view list);
std::vector<StackValue> get_list_stacks(const Inventory& inv, std::string_view list);
// An existing list keeps its size (slots past the stacks emptied); stacks past its end are
// refused whole with an error in the log; a missing list is made with one slot per stack.
void set_list_stacks(const Inventory& inv, std::string_view list, const std::vector<StackValue>& stacks);
StackValue get_slot(const Inventory& inv, std::string_view list, int slot);
void set_slot(const Inventory& inv, std::string_view list, int slot, const StackValue& stack);
void set_slot(const Inventory& inv, std::string_view list, int slot, std::string_view itemstring);
// Answers what did not fit: the whole stack for a missing list; empty for an unreadable item string.
StackValue add_to_list(const Inventory& inv, std::string_view list, const StackValue& stack);
StackValue add_to_list(const Inventory& inv, std::string_view list, std::string_view itemstring);
bool has_room_for(const Inventory& inv, std::string_view list, const StackValue& stack);
bool has_room_for(const Inventory& inv, std::string_view list, std::string_view itemstring);
bool list_contains(const Inventory& inv, std::string_view list, const StackValue& stack);
bool list_contains(const Inventory& inv, std::string_view list, std::string_view itemstring);
// Takes up to the stack's count of its name from the list and answers what it took.
StackValue take_from_list(const Inventory& inv, std::string_view list, const StackValue& stack);
StackValue take_from_list(const Inventory& inv, std::string_view list, std::string_view itemstring);

// Stacks are plain values; names given to make_stack resolve aliases. A name that is not defined
// is kept as given. Every operation on an empty stack reads "" or 0 and leaves it empty.
// An empty stack for text that is not an item string.
StackValue make_stack(std::string_view itemstring);
StackValue make_stack(const StackRecord& record);
std::string stack_name(const StackValue& stack);
void set_stack_name(StackValue& stack, std::string_view name);
int stack_count(const StackValue& stack);
// A count of 0 or less empties the stack.
void set_stack_count(StackValue& stack, int count);
// Takes up to `count` (nothing for 0 or less) and answers what it took.
StackValue take_from_stack(StackValue& stack, int count = 1);
// Merges `added` into `stack` in place (an empty stack takes it whole) and answers what did not
// fit: all of it when the kinds differ, the part beyond the stack's maximum otherwise.
StackValue add_to_stack(StackValue& stack, const StackValue& added);
StackValue add_to_stack(StackValue& stack, std::string_view itemstring);
// Wear past 65535 breaks the stack (it becomes empty); below 0 it stops at 0.
void add_stack_wear(StackValue& stack, int amount);
int stack_wear(const StackValue& stack);
// Clamped to 0..65535.
void set_stack_wear(StackValue& stack, int wear);
void clear_stack(StackValue& stack);
bool stack_is_empty(const StackValue& stack);
StackRecord stack_to_record(const StackValue& stack);
std::string stack_to_text(const StackValue& stack);
std::string stack_meta_text(const StackValue& stack);
void set_stack_meta_text(StackValue& stack, std::string_view text);
// nullptr for a name that is not defined; an empty stack has the bare hand's (where one is defined).
const ItemDef* stack_item_def(const StackValue& stack);
// Most items of the stack's kind one slot holds: 1 for tools, 99 for an empty stack or a name not defined.
int stack_max(const StackValue& stack);

}  // namespace platform
