#include "mods/default/default.hpp"

namespace mods::default_files {

void crafting() {}

} // namespace mods::default_files
