#include "mods/default/default.hpp"

namespace mods::default_files {

void craftitems() {}

} // namespace mods::default_files
