#pragma once
// Bandages: craft items with which a player heals another player by pointing at them.

namespace mods {

void load_bandages();

}  // namespace mods
