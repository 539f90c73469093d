#include "mods/default/default.hpp"

namespace mods::default_files {

void trees() {}

} // namespace mods::default_files
