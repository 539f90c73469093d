#include "mods/default/default.hpp"

namespace mods::default_files {

void player() {}

} // namespace mods::default_files
