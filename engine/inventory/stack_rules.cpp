/*
 * Brings stacks into the form the other inventory code relies on and looks up how many items a
 * slot may hold.
 */
#include "engine/inventory/stack_rules.hpp"

#include <algorithm>

#include "engine/content/registry.hpp"
#include "engine/util/itemstring.hpp"

namespace engine {

platform::StackValue normalized(platform::StackValue stack) {
    if (stack.empty()) return {};
    stack.count = std::min(stack.count, max_stack_count);
    stack.wear = std::clamp(stack.wear, 0, max_wear);
    return stack;
}

std::string stored_item_name(const Registry& registry, std::string_view name) {
    if (name == ":" || name.empty()) return std::string(name);
    return registry.resolve(name);
}

platform::StackValue resolved(const Registry& registry, platform::StackValue stack) {
    stack = normalized(std::move(stack));
    if (!stack.empty()) stack.name = stored_item_name(registry, stack.name);
    // Runs again because the name has changed: if that leaves the stack empty, it must become
    // StackValue{} as well.
    return normalized(std::move(stack));
}

const platform::ItemDef* item_def_of(const Registry& registry, std::string_view stored_name) {
    if (stored_name == ":") return nullptr;
    return registry.item(stored_name);
}

int max_stack_of(const Registry& registry, std::string_view stored_name) {
    const platform::ItemDef* def = item_def_of(registry, stored_name);
    if (!def) return default_max_stack;
    // Comes before the definition's max_stack, which is thus ignored for tools; for other items a
    // value of 0 or less counts as 1.
    if (def->item_kind == "tool") return 1;
    return std::clamp(def->max_stack, 1, max_stack_count);
}

}  // namespace engine
