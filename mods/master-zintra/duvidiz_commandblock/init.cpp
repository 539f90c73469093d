// The command block module's entry: its nodes, then its chat commands.
#include "mods/master-zintra/duvidiz_commandblock/commandblock.hpp"

namespace mods {

void load_duvidiz_commandblock() {
    commandblock::define_nodes();
    commandblock::define_chat_commands();
}

}  // namespace mods
