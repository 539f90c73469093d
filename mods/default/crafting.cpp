/*
 * Registers the base world's recipes by running five steps in a fixed order, one per kind. The
 * grid helper here serves the steps that need a square of one ingredient.
 */
#include "mods/default/crafting.hpp"

#include <utility>

#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"

namespace mods {

namespace default_crafting {

std::vector<Row> square_of(const std::string& ingredient, int n) {
    return std::vector<Row>(static_cast<std::size_t>(n), Row(static_cast<std::size_t>(n), ingredient));
}

void wood_and_stick_recipes() {
    // The number after the name is the count made: one tree gives 4 wood.
    shaped("default:wood 4", {{"default:tree"}});
    shaped("default:junglewood 4", {{"default:jungletree"}});
    shaped("default:stick 4", {{"group:wood"}});
}

}  // namespace default_crafting

namespace default_files {

void crafting() {
    using namespace default_crafting;
    wood_and_stick_recipes();
    tool_recipes();
    block_recipes();
    single_recipes();
    cooking_and_fuel();
}

}  // namespace default_files

}  // namespace mods
