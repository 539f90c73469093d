#pragma once
// The rules every stack in the engine keeps: one form of the empty stack, counts and wear in
// range, item names with their aliases resolved.
#include <string>
#include <string_view>

#include "platform/definitions.hpp"
#include "platform/stack.hpp"

namespace engine {

class Registry;

// Most items a slot holds when the item is not defined.
inline constexpr int default_max_stack = 99;

// The stack with count and wear clamped to their ranges; an empty stack becomes StackValue{}.
platform::StackValue normalized(platform::StackValue stack);

// The name an item is stored under: aliases resolved, except that ":" stays ":" (a real
// stack name of its own, never the bare hand's empty name).
std::string stored_item_name(const Registry& registry, std::string_view name);

// normalized() with the name resolved too.
platform::StackValue resolved(const Registry& registry, platform::StackValue stack);

// The definition of an item name as stored; nullptr when not defined.
const platform::ItemDef* item_def_of(const Registry& registry, std::string_view stored_name);

// Most items of this kind in one slot: 1 for tools, the definition's max_stack otherwise,
// default_max_stack for names that are not defined.
int max_stack_of(const Registry& registry, std::string_view stored_name);

// Whether two non-empty stacks may share one slot: same name, wear and metadata.
inline bool same_kind(const platform::StackValue& a, const platform::StackValue& b) {
    return a.name == b.name && a.wear == b.wear && a.metadata == b.metadata;
}

}  // namespace engine
