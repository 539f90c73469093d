// The push and pull engine's entry: the base stoppers and the first move callback.
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"

namespace mods {

void load_duvidiz_mvps() {
    using namespace zintra;
    register_mvps_stopper("default:chest_locked");
    register_mvps_stopper("default:furnace");
    register_on_mvps_move([](const MovedNodes& moved) {
        for (const auto& entry : moved) {
            on_placenode(entry.pos, entry.node);
            update_autoconnect(entry.pos);
        }
    });
}

}  // namespace mods
