/*
 * Hands the default paper item to bookex's make_writable as "Note".
 */
#include "mods/paperex/paperex.hpp"

#include "mods/bookex/writable.hpp"

namespace mods {

void load_paperex() { make_writable("default:paper", "Note"); }

}  // namespace mods
