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
    PLATFORM_CLOSED_SET_MEMBERS(CraftKind)
    static constexpr std::array<std::string_view, 5> words{"", "shapeless", "cooking", "fuel", "toolrepair"};
};

// How a craft query reads its items: a grid of the given width, or one cooked or burned item.
enum class CraftMethodId : std::uint8_t { normal, cooking, fuel };
struct CraftMethod : ClosedSet<CraftMethod, CraftMethodId> {
    PLATFORM_CLOSED_SET_MEMBERS(CraftMethod)
    static constexpr std::array<std::string_view, 3> words{"normal", "cooking", "fuel"};
};

// A listed recipe is made in the grid or cooked.
enum class CraftListingKindId : std::uint8_t { normal, cooking };
struct CraftListingKind : ClosedSet<CraftListingKind, CraftListingKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(CraftListingKind)
    static constexpr std::array<std::string_view, 2> words{"normal", "cooking"};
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
    CraftMethod method = "normal";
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
    CraftListingKind kind = "normal";
    int width = 0;                     // 0 = shapeless
    std::map<int, std::string> items;  // cell number -> item name or "group:<name>"
    std::string output;
};

}  // namespace platform
