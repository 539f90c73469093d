#pragma once
// Craft rules, queries and listings.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/closed_set.hpp"
#include "platform/stack.hpp"

namespace platform {

enum class CraftKindId : std::uint8_t { shaped, shapeless, cooking, fuel, toolrepair };
// A shaped recipe's word is the empty one.
struct CraftKind : ClosedSet<CraftKind, CraftKindId> {
    constexpr CraftKind(Id id = {}) : ClosedSet(id) {}
    template <std::size_t N>
    consteval CraftKind(const char (&word)[N]) : ClosedSet(word) {}
    using enum CraftKindId;
    static constexpr std::array<std::string_view, 5> words{"", "shapeless", "cooking", "fuel", "toolrepair"};
};

struct CraftRecipe {
    CraftKind kind = "";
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
