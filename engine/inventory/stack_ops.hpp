#pragma once
// Operations on free-standing stacks, as the platform's stack functions do them.
#include <string_view>

#include "platform/stack.hpp"

namespace engine {

class Registry;

// The stack an ItemString names, its name resolved through the registry's aliases when there is
// a registry (names stay as given without one); the empty stack for text that does not read.
platform::StackValue make_stack(const Registry* registry, std::string_view itemstring);

// Takes up to count items off the stack and answers them; nothing for an empty stack or count <= 0.
platform::StackValue take_from_stack(platform::StackValue& stack, int count);

// Adds wear (less for a negative amount, not below 0); wear past the most a tool takes breaks
// the stack, which becomes empty.
void add_stack_wear(platform::StackValue& stack, int amount);

}  // namespace engine
