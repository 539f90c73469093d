/*
 * Defines the flower nodes with the default leaf sounds, then registers the chunk pass that plants
 * them.
 */
#include "mods/default/default.hpp"
#include "mods/flowers/flowers.hpp"
#include "outside/flowers/flower_nodes.hpp"

namespace mods {

void load_flowers() {
    outside::flowers::define_flower_nodes(default_().node_sound_leaves_defaults());
    flowers_files::mapgen();
}

}  // namespace mods
