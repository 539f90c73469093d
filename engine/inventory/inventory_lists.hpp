#pragma once
// The named lists of one inventory, as the engine stores them.
#include <map>
#include <string>
#include <vector>

#include "platform/stack.hpp"

namespace engine {

using InventoryList = std::vector<platform::StackValue>;
using InventoryLists = std::map<std::string, InventoryList, std::less<>>;

}  // namespace engine
