#pragma once
// The campfire: a small furnace built from sticks that burns its fuel whether or not there
// is something to cook, and cooks at a quarter of a furnace's pace.
#include <string_view>

#include "platform/geometry.hpp"

namespace mods {

void load_campfire();

// Writes the node under another name with its param1 and param2, then puts back its whole
// metadata, so that what the new type's on_created wrote is replaced.
void hacky_swap_node(const platform::Position& pos, std::string_view name);

namespace campfire_files {
void nodes();                                  // the idle and burning campfires and the recipe
void burn_run(const platform::Position& pos);  // the run every second
}  // namespace campfire_files

}  // namespace mods
