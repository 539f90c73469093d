#pragma once
// Paper as a writable note.

namespace mods {

void load_paperex();

}  // namespace mods
