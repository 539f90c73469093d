/*
 * Makes "default:book" writable, with "Book" labelling its text area.
 */
#include "mods/bookex/bookex.hpp"

#include "mods/bookex/writable.hpp"

namespace mods {

void load_bookex() { make_writable("default:book", "Book"); }

}  // namespace mods
