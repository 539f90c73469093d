#pragma once
// Builders for the crafting recipes the game's modules register.
#include <optional>
#include <string>
#include <vector>

namespace mods::recipes {

using Row = std::vector<std::string>;

// A shaped recipe: its rows top to bottom, "" for an empty cell.
void shaped(std::string output, std::vector<Row> rows);
// A shapeless recipe of these items, one entry per item used.
void shapeless(std::string output, std::vector<std::string> items);
// Cooking `input` gives `output`; no time means the default cooking time.
void cooking(std::string output, std::string input, std::optional<double> time = std::nullopt);
// `item` burns as fuel for `burn_time` seconds.
void fuel(std::string item, double burn_time);

}  // namespace mods::recipes
