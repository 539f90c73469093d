/*
 * Loads the bones by defining their node and registering the death handler.
 */
#include "mods/bones/bones.hpp"

namespace mods {

void load_bones() {
    bones_files::node();
    bones_files::death();
}

}  // namespace mods
