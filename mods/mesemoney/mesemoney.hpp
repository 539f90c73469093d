#pragma once
// The module that joins nine mese crystal fragments into a crystal.

namespace mods {

void load_mesemoney();

}  // namespace mods
