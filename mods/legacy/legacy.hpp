#pragma once
// The bare item names of old worlds, mapped to the base items, and three old items of its own.

namespace mods {

void load_legacy();

}  // namespace mods
