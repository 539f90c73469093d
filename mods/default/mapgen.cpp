#include "mods/default/default.hpp"

namespace mods::default_files {

void mapgen() {}

} // namespace mods::default_files
