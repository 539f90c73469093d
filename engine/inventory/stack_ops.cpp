/*
 * Creates single stacks from text, splits them and wears them down, changing the caller's stack in
 * place.
 */
#include "engine/inventory/stack_ops.hpp"

#include <algorithm>
#include <utility>

#include "engine/inventory/stack_rules.hpp"
#include "engine/util/itemstring.hpp"

namespace engine {

platform::StackValue make_stack(const Registry* registry, std::string_view itemstring) {
    auto parsed = parse_itemstring(itemstring);
    if (!parsed) return {};
    return registry ? resolved(*registry, std::move(*parsed)) : normalized(std::move(*parsed));
}

platform::StackValue take_from_stack(platform::StackValue& stack, int count) {
    if (stack.empty() || count <= 0) return {};
    platform::StackValue taken = stack;
    taken.count = std::min(count, stack.count);
    stack.count -= taken.count;
    // Brings the rest back to the common form, so a stack taken whole ends as StackValue{}.
    stack = normalized(std::move(stack));
    return taken;
}

void add_stack_wear(platform::StackValue& stack, int amount) {
    if (stack.empty()) return;
    // Summed in long long so that a large amount cannot overflow int.
    const long long wear = static_cast<long long>(stack.wear) + amount;
    // Wear of exactly max_wear still keeps the stack; one more clears it, whatever its count.
    if (wear > max_wear) {
        stack = {};
        return;
    }
    stack.wear = static_cast<int>(std::max(wear, 0LL));
}

}  // namespace engine
