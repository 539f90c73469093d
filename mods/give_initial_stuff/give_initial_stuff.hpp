#pragma once
// The starter kit: a few steel tools, torches and cobblestone for every new player, when the
// setting "give_initial_stuff" is on.

namespace mods {

void load_give_initial_stuff();

}  // namespace mods
