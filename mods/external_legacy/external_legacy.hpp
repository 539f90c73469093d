#pragma once
// Item names of two outside ore packages, mapped to the base items that take their place.

namespace mods {

void load_external_legacy();

}  // namespace mods
