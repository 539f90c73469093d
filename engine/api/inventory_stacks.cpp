// Item stacks as free-standing values.
#include <algorithm>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/inventory/stack_ops.hpp"
#include "engine/inventory/stack_rules.hpp"
#include "engine/util/itemstring.hpp"
#include "platform/inventory.hpp"

namespace platform {

namespace {

// Stacks may be made before any server runs (tables built ahead); names then stay as given.
const engine::Registry* registry() { return engine::has_active() ? &engine::active().registry() : nullptr; }

// With a server the registry's rules apply; without one the stack is merely normalized. A stack
// built early is therefore not checked against the registry at that time.
StackValue resolved(StackValue stack) {
    const engine::Registry* reg = registry();
    return reg ? engine::resolved(*reg, std::move(stack)) : engine::normalized(std::move(stack));
}

}  // namespace

// The registry may be null here, so the engine's function is given the pointer and not a
// reference.
StackValue make_stack(std::string_view itemstring) { return engine::make_stack(registry(), itemstring); }

// Copies the four fields and then resolves them, so a record gets the same treatment as a renamed
// stack.
StackValue make_stack(const StackRecord& record) {
    return resolved(StackValue{record.name, record.count, record.wear, record.metadata});
}

std::string stack_name(const StackValue& stack) { return stack.empty() ? std::string() : stack.name; }

// Count, wear and metadata stay with the stack under its new name; resolving comes after the
// rename so that it works on the new name.
void set_stack_name(StackValue& stack, std::string_view name) {
    stack.name = std::string(name);
    stack = resolved(std::move(stack));
}

int stack_count(const StackValue& stack) { return stack.empty() ? 0 : stack.count; }

// The item's stack limit is not consulted here: normalized is given no registry to look it up in.
void set_stack_count(StackValue& stack, int count) {
    stack.count = count;
    stack = engine::normalized(std::move(stack));
}

StackValue take_from_stack(StackValue& stack, int count) { return engine::take_from_stack(stack, count); }

// Moves as much of added as fits into stack and returns the rest. With a limit of 99, a stack of
// 90 and 20 added, 9 move, the stack ends at 99 and 11 come back.
StackValue add_to_stack(StackValue& stack, const StackValue& added) {
    if (added.empty()) return {};
    // An empty stack takes over the added one whole, with its wear and metadata.
    if (stack.empty()) {
        stack = added;
        return {};
    }
    // Stacks of different kinds do not mix: the added stack comes back untouched and in full.
    if (!engine::same_kind(stack, added)) return added;
    // Without a registry the limit is unknown, so the room is 0 and everything comes back.
    const int room = registry() ? engine::max_stack_of(*registry(), stack.name) - stack.count : 0;
    // A stack already above its limit has negative room, say 99 - 120 = -21. Raising that to 0
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    const int moved = std::clamp(added.count, 0, std::max(room, 0));
    stack.count += moved;
    StackValue leftover = added;
    leftover.count -= moved;
    return engine::normalized(std::move(leftover));
}

StackValue add_to_stack(StackValue& stack, std::string_view itemstring) {
    return add_to_stack(stack, make_stack(itemstring));
}

void add_stack_wear(StackValue& stack, int amount) { engine::add_stack_wear(stack, amount); }

int stack_wear(const StackValue& stack) { return stack.empty() ? 0 : stack.wear; }

// Wear is held between 0 and max_wear, so a value beyond either end becomes that end. An empty
// stack stays without wear.
void set_stack_wear(StackValue& stack, int wear) {
    if (stack.empty()) return;
    stack.wear = std::clamp(wear, 0, engine::max_wear);
}

void clear_stack(StackValue& stack) { stack = {}; }

bool stack_is_empty(const StackValue& stack) { return stack.empty(); }

StackRecord stack_to_record(const StackValue& stack) {
    if (stack.empty()) return StackRecord{"", 0, 0, ""};
    return StackRecord{stack.name, stack.count, stack.wear, stack.metadata};
}

// Normalizes a copy, so writing a stack as text does not alter it.
std::string stack_to_text(const StackValue& stack) { return engine::format_itemstring(engine::normalized(stack)); }

std::string stack_meta_text(const StackValue& stack) { return stack.empty() ? std::string() : stack.metadata; }

void set_stack_meta_text(StackValue& stack, std::string_view text) {
    if (!stack.empty()) stack.metadata = std::string(text);
}

// Null before a server runs. An empty stack is looked up under the empty name, whatever its name
// field holds.
const ItemDef* stack_item_def(const StackValue& stack) {
    const engine::Registry* reg = registry();
    if (!reg) return nullptr;
    return engine::item_def_of(*reg, stack.empty() ? std::string_view() : std::string_view(stack.name));
}

// Falls back to the default limit for an empty stack or while there is no registry, so a caller
// always gets a number to work with.
int stack_max(const StackValue& stack) {
    const engine::Registry* reg = registry();
    if (!reg || stack.empty()) return engine::default_max_stack;
    return engine::max_stack_of(*reg, stack.name);
}

}  // namespace platform
