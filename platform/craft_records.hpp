#pragma once
// Craft rules, queries and listings.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/stack.hpp"

namespace platform {

struct CraftRecipe {
    std::string kind;  // "" = shaped; "shapeless", "cooking", "fuel", "toolrepair"
    std::string output;
    std::vector<std::vector<std::string>> recipe;  // shaped: rows of cells
    std::vector<std::string> items;                // shapeless list; cooking and fuel: one entry
    std::optional<double> cook_time;
    double burn_time = 0;
    std::vector<std::pair<std::string, std::string>> replacements;
    double additional_wear = 0;
};

struct CraftQuery {
    std::string method = "normal";  // "normal", "cooking", "fuel"
    int width = 3;
    std::vector<StackValue> items;
};

struct CraftResult {
    StackValue item;
    double time = 0;
};

struct CraftRemainder {
    std::vector<StackValue> items;
};

struct CraftRecipeListing {
    std::string kind = "normal";  // "normal" or "cooking"
    int width = 0;                // 0 = shapeless
    std::map<int, std::string> items;  // cell number -> item name or "group:<name>"
    std::string output;
};

} // namespace platform
