#pragma once
// The base world's crafting rules, split by kind; default_files::crafting() registers them in order.
#include <string>
#include <vector>

#include "mods/common/recipes.hpp"

namespace mods::default_crafting {

using recipes::Row;
using recipes::shaped;

// n × n cells of one ingredient.
std::vector<Row> square_of(const std::string& ingredient, int n);

void wood_and_stick_recipes();
void tool_recipes();
void block_recipes();
void single_recipes();
void cooking_and_fuel();

}  // namespace mods::default_crafting
