#pragma once
// A registered craft recipe prepared for matching: names resolved, shaped patterns trimmed to
// their used cells, outputs parsed.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/craft/ingredient.hpp"
#include "platform/craft_records.hpp"

namespace engine {

class Registry;

// Seconds a cooking recipe takes when it gives no cook time.
inline constexpr double default_cook_time = 3.0;

using RecipeKind = platform::CraftKindId;

// A consumed item that leaves another item behind in its place.
struct Replacement {
    Ingredient consumed;
    platform::StackValue left;
};

struct CompiledRecipe {
    std::size_t source = 0;  // position among the registered recipes
    RecipeKind kind = RecipeKind::shaped;
    int width = 0;  // shaped: the trimmed pattern's size
    int height = 0;
    // shaped: width * height cells, row-major; shapeless: the list; cooking and fuel: the input
    std::vector<Ingredient> cells;
    int filled = 0;               // non-empty cells
    bool uses_groups = false;     // some cell names a group
    platform::StackValue output;  // aliases resolved; empty for fuel and tool repair
    double time = 0;              // cooking: cook time; fuel: burn time
    double additional_wear = 0;   // tool repair
    std::vector<Replacement> replacements;

    // The first non-empty cell, row-major.
    const Ingredient& anchor() const;
    // The replacement for a consumed cell, or nullptr.
    const platform::StackValue* replacement_for(const CraftCell& cell) const;
};

// nullopt for a recipe that can never match: unknown kind, no cells, an output that is not an
// ItemString or makes nothing, or a group ingredient without a group name.
std::optional<CompiledRecipe> compile_recipe(const Registry& registry, const platform::CraftRecipe& recipe,
                                             std::size_t source);

}  // namespace engine
