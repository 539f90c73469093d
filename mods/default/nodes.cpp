#include "mods/default/default.hpp"

namespace mods::default_files {

void nodes() {}

} // namespace mods::default_files
