#pragma once
// The writable book.

namespace mods {

void load_bookex();

}  // namespace mods
