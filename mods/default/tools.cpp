#include "mods/default/default.hpp"

namespace mods::default_files {

void tools() {}

} // namespace mods::default_files
